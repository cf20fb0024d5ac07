/*
 * Checks the path queries and the program-folder and destination checks against a small temporary
 * tree that the fixture builds afresh for each test. The tree holds a plain file, a file with no
 * dot, a hidden file, a folder whose name looks like a wave file, and an empty folder. Each of
 * these feeds one edge case of the wildcard and folder rules. ScriptedDialogs records every box it
 * is asked to show, so tests can assert on the text and the count. Session carries the
 * dialogAnswer flag, which the checks set or clear.
 */
#include "core/session/ScriptedDialogs.h"
#include "core/session/Session.h"
#include "core/util/FileUtils.h"
#include "core/util/FolderChecks.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Makes an empty file, creating its parent folders first. An ASSERT failure here returns only from
// this helper, but gtest still marks the test as failed.
void touch(const QString &path)
{
    // QFile::open does not create missing folders, so the parent path is made before opening.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

class FileChecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        touch(m_dir.file(QStringLiteral("db/Food.dbf")));
        touch(m_dir.file(QStringLiteral("db/README")));
        // A leading dot makes the file hidden, so the test can show that hidden files are left out
        // of pattern matches.
        touch(m_dir.file(QStringLiteral("db/.hidden.mp3")));
        // A folder, not a file, whose name matches *.wav, so a folder cannot satisfy a file
        // pattern.
        QDir().mkpath(m_dir.file(QStringLiteral("db/sub.wav")));
        // A folder with no entries, so a trailing slash or a pattern inside it finds nothing.
        QDir().mkpath(m_dir.file(QStringLiteral("empty")));
    }
    // Resolves a path relative to this test's temporary folder.
    QString path(const char *relative) const { return m_dir.file(QString::fromUtf8(relative)); }

    TempDir m_dir;
};

TEST_F(FileChecksTest, FileExistsTellsFilesFromFoldersAndMatchesWildcards)
{
    // A trailing slash asks whether the folder holds any file: "db/" is true, but "empty/" is
    // false even though the folder exists.
    const struct
    {
        const char *path;
        bool exists;
    } cases[] = {
        { "db/Food.dbf", true },
        { "db/food.dbf", false }, // exact names; case-blind look-ups resolve first
        { "db", false }, // a folder is not a file
        { "db/missing.dbf", false },
        { "db/*.DBF", true }, // patterns ignore letter case
        { "db/f??d.*", true },
        { "db/*.*", true },
        { "empty/*.*", false },
        { "db/*.wav", false }, // a folder does not match a file pattern
        { "db/*.mp3", false }, // hidden files are not listed
        { "db/", true },
        { "empty/", false },
        { "missing/*.*", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileUtils::fileExists(path(c.path)), c.exists) << c.path;
    // An empty path is never reported as an existing file.
    EXPECT_FALSE(FileUtils::fileExists(QString()));
}

// The README has no dot, yet "*.*" is expected to match it, so "*.*" stands for every file here,
// not only names with an extension.
TEST_F(FileChecksTest, StarDotStarMatchesNamesWithoutADot)
{
    const QString folder = path("nodot");
    touch(folder + QStringLiteral("/README"));
    EXPECT_TRUE(FileUtils::fileExists(folder + QStringLiteral("/*.*")));
}

// shortPath is expected to return an existing file or folder path unchanged and an empty string
// when nothing is there.
TEST_F(FileChecksTest, FolderExistsAndShortPath)
{
    EXPECT_TRUE(FileUtils::folderExists(path("db")));
    EXPECT_FALSE(FileUtils::folderExists(path("db/Food.dbf")));
    EXPECT_FALSE(FileUtils::folderExists(path("missing")));
    EXPECT_FALSE(FileUtils::folderExists(QString()));

    EXPECT_EQ(FileUtils::shortPath(path("db/Food.dbf")), path("db/Food.dbf"));
    EXPECT_EQ(FileUtils::shortPath(path("db")), path("db"));
    EXPECT_EQ(FileUtils::shortPath(path("db/none.mp3")), QString());
}

// The probe writes a test.tmp file. Once the check has passed, the folder must be empty again and
// no box may have been shown.
TEST_F(FileChecksTest, ProgramFolderWritableProbesWithTestTmpAndLeavesNothing)
{
    Session session;
    ScriptedDialogs dialogs;
    session.programFolder = path("empty");
    EXPECT_TRUE(FileUtils::programFolderWritable(session, dialogs, true));
    EXPECT_TRUE(QDir(session.programFolder).isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(FileChecksTest, ProgramFolderNotWritableShowsTheBoxOnlyWhenAsked)
{
    // Runs once for a missing folder and once for an empty folder string.
    for (const QString &folder : { path("missing"), QString() }) {
        Session session;
        session.programFolder = folder;
        // With the last argument false, the failure must stay silent.
        ScriptedDialogs quiet;
        EXPECT_FALSE(FileUtils::programFolderWritable(session, quiet, false));
        EXPECT_TRUE(quiet.shown.isEmpty());

        ScriptedDialogs dialogs;
        EXPECT_FALSE(FileUtils::programFolderWritable(session, dialogs, true));
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Update Language"));
        EXPECT_EQ(dialogs.shown[0].text,
                  QStringLiteral("Unable to create files in the Glossarion programs folder."));
    }
    // An empty program folder must not lead the probe to write at the filesystem root.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/test.tmp")));
}

// An existing file or folder returns true; an absent name in an existing folder returns false.
// Both paths clear dialogAnswer and show no box.
TEST_F(FileChecksTest, DestinationCheckFindsExistingPathsAndAbsentOnesQuietly)
{
    Session session;
    ScriptedDialogs dialogs;
    session.dialogAnswer = true; // a stale answer must not stop the caller
    EXPECT_TRUE(FileUtils::destinationCheck(path("db/Food.dbf"), QStringLiteral("createmp3"),
                                            session, dialogs));
    EXPECT_FALSE(session.dialogAnswer);
    EXPECT_TRUE(
        FileUtils::destinationCheck(path("db"), QStringLiteral("userdata"), session, dialogs));

    session.dialogAnswer = true;
    EXPECT_FALSE(FileUtils::destinationCheck(path("db/new.mp3"), QStringLiteral("createmp3"),
                                             session, dialogs));
    EXPECT_FALSE(session.dialogAnswer);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// When the destination's parent is missing or is a file, the check returns false and leaves
// dialogAnswer set to true. The box text depends on the kind: "userdata" and "createmp3" each have
// their own message, and any other kind shows nothing.
TEST_F(FileChecksTest, DestinationCheckReportsAFolderThatCannotBeExamined)
{
    const QString userdata = path("missing/userdata");
    const QString mp3 = path("missing/out/Food1.mp3");
    // The parent here is the regular file Food.dbf, so the folder exists as a path but cannot be a
    // folder.
    const QString notAFolder = path("db/Food.dbf/x.mp3");
    const struct
    {
        QString path;
        QString kind;
        QString text; // "" when no box
    } cases[] = {
        { userdata, QStringLiteral("userdata"),
          QStringLiteral(
              "You do not permission to access the userdata folder. Unable to continue") },
        { mp3, QStringLiteral("createmp3"),
          QStringLiteral("Error 29a\nThere is a problem accessing the desintation folder ") + mp3
              + QStringLiteral("\nPlease check that it exists and that you have permissoon for "
                               "that folder.") },
        { notAFolder, QStringLiteral("createmp3"),
          QStringLiteral("Error 29a\nThere is a problem accessing the desintation folder ")
              + notAFolder
              + QStringLiteral("\nPlease check that it exists and that you have permissoon for "
                               "that folder.") },
        { mp3, QStringLiteral("other"), QString() },
    };
    for (const auto &c : cases) {
        Session session;
        ScriptedDialogs dialogs;
        EXPECT_FALSE(FileUtils::destinationCheck(c.path, c.kind, session, dialogs));
        // Set to true on this failure, so the caller knows to stop, unlike the absent-file case
        // above, which clears it.
        EXPECT_TRUE(session.dialogAnswer);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(dialogs.shown.isEmpty());
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.shown[0].text, c.text);
        }
    }
}

} // namespace
