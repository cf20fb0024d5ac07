/*
 * Checks RecordingFile, which takes 16-bit samples piece by piece, encodes them to a constant
 * bitrate MP3 and shows the file under its final path only after commit. The tests feed it a
 * generated tone through record(), then check the folder listing, the decoded audio, the peak from
 * measure() and the length from Mp3Length. Dropping the object without commit, a folder path
 * blocked by a file, and a file size limit that makes writes fail must each leave any older file
 * as it was with nothing beside it.
 */
#include "audio/RecordingFile.h"
#include "audio/Mp3Length.h"

#include "audio/TestSounds.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <vector>

namespace {

// `seconds` of a 440 Hz tone at 44,100 samples per second, handed over in pieces of 1,000
// samples as an input device would.
void record(RecordingFile &file, double seconds, double amplitude)
{
    std::vector<qint16> piece(1000);
    const qint64 total = qint64(seconds * 44100);
    // Each pass sends 1,000 samples except the last, which sends what remains; 0.2 s is 8,820
    // samples, eight full pieces and one of 820. The sine uses the running sample index, so the
    // tone runs on across pieces.
    for (qint64 done = 0; done < total; done += qint64(piece.size())) {
        for (std::size_t i = 0; i < piece.size(); ++i)
            piece[i] = qint16(std::lround(
                amplitude * 32767 * std::sin(2 * M_PI * 440 * double(done + qint64(i)) / 44100)));
        // Stops at the first refused write, so a failing file gets nothing more.
        if (!file.write(piece.data(), std::min<qint64>(qint64(piece.size()), total - done)))
            return;
    }
}

QStringList filesIn(const QString &folder)
{
    // Hidden files count, so a temporary file left beside the recording would show.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

TEST(RecordingFileTest, RecordingBecomesAConstantBitrateMp3AtItsPath)
{
    TempDir dir;
    // Neither "audio" nor "food" exists yet; create must make both folders.
    const QString path = dir.file(QStringLiteral("audio/food/p12.mp3"));
    QString error;
    std::unique_ptr<RecordingFile> file = RecordingFile::create(path, 44100, &error);
    ASSERT_TRUE(file) << error.toStdString();
    record(*file, 1.0, 0.5);
    EXPECT_FALSE(QFileInfo::exists(path)) << "the final name appears only when it is complete";
    ASSERT_TRUE(file->commit(&error)) << error.toStdString();

    EXPECT_EQ(filesIn(dir.file(QStringLiteral("audio/food"))), QStringList { "p12.mp3" });
    const TestSounds::Decoded decoded = TestSounds::decode(path);
    ASSERT_TRUE(decoded.opened);
    EXPECT_EQ(decoded.sampleRate, 44100);
    EXPECT_EQ(decoded.channels, 1);
    EXPECT_GE(decoded.frames, 44100);
    EXPECT_NEAR(decoded.peak, 0.5, 0.05);
    // The peak of a tone of amplitude 0.5 is 0.5 within 0.01.
    EXPECT_NEAR(file->measure(), 0.5, 0.01);
    EXPECT_EQ(Mp3Length::mp3Seconds(path), 1);
    const QByteArray bytes = TestFiles::read(path);
    // One second at 128 kbit/s is 16,000 bytes, so the file size lies between 16,000 and 31,999
    // bytes.
    EXPECT_EQ(bytes.size() / 16000, 1) << "128 kbit/s is 16,000 bytes a second";
}

TEST(RecordingFileTest, MeasureIsThePeakAndZeroForSilence)
{
    TempDir dir;
    const struct
    {
        double amplitude;
        double measure;
    } cases[] = { { 0.0, 0.0 }, { 0.001, 0.0 }, { 0.25, 0.25 }, { 1.0, 1.0 } };
    for (const auto &c : cases) {
        // Every case records to the same path, so each commit replaces the file of the one before.
        std::unique_ptr<RecordingFile> file
            = RecordingFile::create(dir.file(QStringLiteral("take.mp3")), 44100);
        ASSERT_TRUE(file);
        record(*file, 0.2, c.amplitude);
        EXPECT_NEAR(file->measure(), c.measure, 0.01) << c.amplitude;
        EXPECT_TRUE(file->commit()) << c.amplitude;
    }
}

TEST(RecordingFileTest, DroppedRecordingLeavesTheOlderFileAndNothingElse)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("miketest.mp3"));
    TestFiles::write(path, "older");
    {
        std::unique_ptr<RecordingFile> file = RecordingFile::create(path, 44100);
        ASSERT_TRUE(file);
        record(*file, 0.5, 0.5);
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList { "miketest.mp3" });
    EXPECT_EQ(TestFiles::read(path), QByteArray("older"));
}

TEST(RecordingFileTest, FolderThatCannotBeMadeIsRefused)
{
    TempDir dir;
    // A plain file named "compare" blocks the folder the recording needs, and the error must name
    // it.
    TestFiles::write(dir.file(QStringLiteral("compare")), "a file where the folder should be");
    QString error;
    EXPECT_FALSE(
        RecordingFile::create(dir.file(QStringLiteral("compare/food/12.mp3")), 44100, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("compare"))) << error.toStdString();
    EXPECT_EQ(filesIn(dir.path()), QStringList { "compare" });
}

TEST(RecordingFileTest, FullDiskLeavesNoHalfFile)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("miketest.mp3"));
    TestFiles::write(path, "older");
    std::unique_ptr<RecordingFile> file = RecordingFile::create(path, 44100);
    ASSERT_TRUE(file);

    // Files of this process may not grow beyond 8 KB: writes fail as on a full disk.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 8,192 bytes is far below the roughly 32,000 bytes of two seconds at 128 kbit/s.
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    record(*file, 2.0, 0.5);
    QString error;
    // Commit runs while the limit still holds, so it must report the failure and leave the older
    // file.
    const bool committed = file->commit(&error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(committed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(filesIn(dir.path()), QStringList { "miketest.mp3" });
    EXPECT_EQ(TestFiles::read(path), QByteArray("older"));
}

} // namespace
