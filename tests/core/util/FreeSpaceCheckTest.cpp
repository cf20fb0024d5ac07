/*
 * Tests the free-disk-space check that runs before recording. The disk query is a callable the
 * fixture can replace: its disk() returns a lambda that reports a fixed byte count, or none, and
 * records which folder it was asked about. Session supplies the program folder, the interface
 * texts and the dialogAnswer flag that the check sets or clears. The last test uses the real disk
 * query on a temporary folder.
 */
#include "core/util/FreeSpaceCheck.h"
#include "core/session/ScriptedDialogs.h"
#include "core/session/Session.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// One mebibyte, so 10 * MB is 10,485,760 bytes.
constexpr qint64 MB = 1024 * 1024;

class FreeSpaceCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The injected disk query never reads this folder; it is only recorded so the test can
        // compare it.
        m_session.programFolder = QStringLiteral("/opt/glossarion/programs");
        // Resizing to 200 entries makes index 146 valid. The expected sentence is planted there so
        // the box text proves which entry the check reads.
        m_session.interfaceTexts[0].resize(200);
        m_session.interfaceTexts[0][146] = QStringLiteral("There is not enough room on your disk");
    }

    // A disk that reports `bytes` free and notes which folder it was asked about.
    FileUtils::DiskQuery disk(std::optional<qint64> bytes)
    {
        // Captures this so the lambda can record the folder into the fixture.
        return [this, bytes](const QString &folder) {
            m_askedFolder = folder;
            return bytes;
        };
    }

    Session m_session;
    ScriptedDialogs m_dialogs;
    QString m_askedFolder;
};

TEST_F(FreeSpaceCheckTest, BelowTenMegabytesRefusesWithText146OkOnly)
{
    // 0, 9 MB and one byte under 10 MB all fall below the threshold.
    for (const qint64 bytes : { qint64(0), 9 * MB, 10 * MB - 1 }) {
        ScriptedDialogs dialogs;
        m_session.dialogAnswer = false;
        EXPECT_FALSE(FileUtils::freeSpaceCheck(m_session, dialogs, disk(bytes))) << bytes;
        // A refusal leaves dialogAnswer set to true.
        EXPECT_TRUE(m_session.dialogAnswer);
        EXPECT_FALSE(m_session.messageOkOnly); // the OK window resets it
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("window"));
        EXPECT_EQ(dialogs.shown[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("There is not enough room on your disk"));
    }
    // The check asks about the session's program folder.
    EXPECT_EQ(m_askedFolder, m_session.programFolder);
}

TEST_F(FreeSpaceCheckTest, TenMegabytesOrMoreProceedsQuietlyAndClearsAStaleAnswer)
{
    // Exactly 10 MB passes, so the threshold is inclusive.
    for (const qint64 bytes : { 10 * MB, 80000 * MB }) {
        m_session.dialogAnswer = true; // left over from an earlier Yes
        EXPECT_TRUE(FileUtils::freeSpaceCheck(m_session, m_dialogs, disk(bytes))) << bytes;
        EXPECT_FALSE(m_session.dialogAnswer);
    }
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
}

TEST_F(FreeSpaceCheckTest, UnreadableDriveSaysSoAndRecordingGoesOn)
{
    m_session.dialogAnswer = true;
    // When the size cannot be read, a "box" is shown and the check still returns true.
    EXPECT_TRUE(FileUtils::freeSpaceCheck(m_session, m_dialogs, disk(std::nullopt)));
    EXPECT_FALSE(m_session.dialogAnswer);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].kind, QStringLiteral("box"));
    EXPECT_EQ(m_dialogs.shown[0].text, QStringLiteral("Drive Not Available"));
}

TEST_F(FreeSpaceCheckTest, RealDiskOfTheProgramFolder)
{
    TempDir dir;
    EXPECT_TRUE(FileUtils::freeBytes(dir.path()).has_value());
    // A missing folder and an empty path both yield no value rather than a count.
    EXPECT_FALSE(FileUtils::freeBytes(dir.file(QStringLiteral("missing"))).has_value());
    EXPECT_FALSE(FileUtils::freeBytes(QString()).has_value());

    m_session.programFolder = dir.file(QStringLiteral("missing"));
    // Without an injected query, the real one runs and reports the missing folder as an
    // unavailable drive.
    EXPECT_TRUE(FileUtils::freeSpaceCheck(m_session, m_dialogs));
    EXPECT_EQ(m_dialogs.texts(), QStringList { QStringLiteral("Drive Not Available") });
}

} // namespace
