/*
 * Checks PracticeMp3::build, which joins word clips and silences into one mono 44,100 Hz MP3 and
 * writes one or several identical copies into a folder under a name made from the category. Each
 * test plans a list of Items, wraps it in a Request through the fixture, and inspects the Result's
 * outcome, frame count and file list together with what is left in the destination folder. Helpers
 * decode the written files with libsndfile, walk the raw MPEG frame headers and find where a tone
 * begins, so length, clip order and encoder settings can all be checked. Unreadable clips, a file
 * size limit, cancelling and a folder in a copy's place must leave older files untouched and no
 * temporary file behind.
 */
#include "audio/PracticeMp3Builder.h"

#include "audio/TestSounds.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <vector>

namespace {

using namespace PracticeMp3;

// Lists plain and hidden files sorted by name, so a temporary file a build left behind would
// appear, and the comparisons against fixed lists do not depend on directory order.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Decodes the whole file into interleaved 16-bit samples; a file that cannot be opened gives an
// empty vector, and the vector is cut to the frames actually read so a short read leaves no
// trailing zeros.
std::vector<short> samplesOf(const QString &path)
{
    SF_INFO info {};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<short> all(std::size_t(info.frames * info.channels));
    const sf_count_t got = sf_readf_short(file, all.data(), info.frames);
    all.resize(std::size_t(got * info.channels));
    sf_close(file);
    return all;
}

// A 440 Hz tone of `seconds` with the given rate and channels, as an MP3 through libsndfile.
void writeStereoTone(const QString &path, double seconds, int sampleRate)
{
    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // Both channels get the same sample, so twice the frame count is stored; 1.5 s at 22,050 Hz
    // gives 33,075 frames and 66,150 shorts.
    const sf_count_t frames = sf_count_t(seconds * sampleRate);
    std::vector<short> samples(std::size_t(frames * 2));
    for (sf_count_t i = 0; i < frames; ++i)
        samples[std::size_t(2 * i)] = samples[std::size_t(2 * i + 1)]
            = short(std::lround(16000 * std::sin(2 * M_PI * 440.0 * double(i) / sampleRate)));
    EXPECT_EQ(sf_writef_short(file, samples.data(), frames), frames);
    sf_close(file);
}

// The headers of every MPEG audio frame of the file, after an ID3v2 tag and before an ID3v1
// tag; fails the test at the first byte that is not a frame.
struct FrameSummary
{
    // Counts every header read, including the mismatching one that ends the walk early.
    int frames = 0;
    // Each flag starts true and is and-ed with its check on every frame, so a single odd frame
    // clears it for good.
    bool allMpeg1Layer3 = true;
    bool all128k = true;
    bool all44100 = true;
    bool allMono = true;
};

// Skips an ID3v2 tag at the front and a 128-byte ID3v1 tag at the back, then steps from header to
// header, taking every frame to be MPEG-1 Layer III at 128 kbit/s and 44,100 Hz when computing its
// length.
FrameSummary readFrames(const QByteArray &bytes)
{
    FrameSummary summary;
    qsizetype pos = 0;
    if (bytes.startsWith("ID3") && bytes.size() >= 10) {
        const auto b = [&](int i) { return qsizetype(quint8(bytes[i]) & 0x7f); };
        // The tag size is four 7-bit bytes after the 10-byte tag header; size bytes 00 00 17 38
        // give 23 << 7 | 56 = 3,000, so the first frame is looked for at byte 3,010.
        pos = 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9));
    }
    qsizetype end = bytes.size();
    // The ID3v1 tag is only looked for when at least 128 bytes remain after the ID3v2 tag.
    if (end - pos >= 128 && bytes.mid(end - 128, 3) == "TAG")
        end -= 128;
    while (pos + 4 <= end) {
        const auto h = [&](int i) { return quint8(bytes[pos + i]); };
        // A frame must start with eleven set bits; anything else fails the test and ends the walk.
        if (h(0) != 0xff || (h(1) & 0xe0) != 0xe0) {
            ADD_FAILURE() << "no frame header at byte " << pos;
            return summary;
        }
        const int version = (h(1) >> 3) & 3; // 3: MPEG-1
        const int layer = (h(1) >> 1) & 3; // 1: Layer III
        const int bitrateIndex = h(2) >> 4; // 9: 128 kbit/s in MPEG-1 Layer III
        const int rateIndex = (h(2) >> 2) & 3; // 0: 44,100 Hz in MPEG-1
        const int padding = (h(2) >> 1) & 1;
        const int mode = h(3) >> 6; // 3: one channel
        summary.allMpeg1Layer3 &= version == 3 && layer == 1;
        summary.all128k &= bitrateIndex == 9;
        summary.all44100 &= rateIndex == 0;
        summary.allMono &= mode == 3;
        ++summary.frames;
        // The step below only holds for 128 kbit/s at 44,100 Hz, so the walk stops at the first
        // other frame; the flags have already recorded the mismatch.
        if (version != 3 || layer != 1 || bitrateIndex != 9 || rateIndex != 0)
            return summary;
        // 144 * 128000 / 44100 is 417 in integer arithmetic, so each frame is 417 bytes, or 418
        // with the padding bit set.
        pos += 144 * 128000 / 44100 + padding;
    }
    // A final frame running past the end, or stray bytes after it, leave pos different from end.
    EXPECT_EQ(pos, end) << "the last frame is cut";
    return summary;
}

// Where the first sample louder than a quiet noise is, from `from` on; -1 when there is none.
qint64 onset(const std::vector<short> &samples, qint64 from)
{
    // A negative start is clamped to 0; 2,000 out of 32,767 is the threshold that separates tone
    // from encoder noise here.
    for (qint64 i = std::max<qint64>(0, from); i < qint64(samples.size()); ++i)
        if (std::abs(int(samples[std::size_t(i)])) > 2000)
            return i;
    return -1;
}

class PracticeMp3BuilderTest : public ::testing::Test
{
protected:
    // Writes a tone MP3 into the clips folder and returns its path, so each test can make clips of
    // any length and rate.
    QString clip(const QString &name, double seconds, int rate = 44100)
    {
        const QString path = clips.file(name);
        TestSounds::writeTone(path, seconds, TestSounds::Format::Mp3, rate);
        return path;
    }

    // Word clips of two words with a gap of 3 seconds, as the window plans them.
    QList<Item> twoWords()
    {
        // Silence items are given in seconds; each word is a prompt clip, a 3 second gap, the
        // answer clip and a 1 second pause.
        return { Item::clip(clip("p1.mp3", 0.5)), Item::silence(3),
                 Item::clip(clip("s1.mp3", 0.7)), Item::silence(1),
                 Item::clip(clip("p2.mp3", 0.3)), Item::silence(3),
                 Item::clip(clip("s2.mp3", 0.4)), Item::silence(1) };
    }

    // Every request writes into the destination folder under the category "Food".
    Request request(const QList<Item> &items, int copies = 1)
    {
        return { items, destination.path(), QStringLiteral("Food"), copies };
    }

    // Clips and results live in separate temporary folders, so a listing of the destination shows
    // only what build wrote there.
    TempDir clips;
    TempDir destination;
};

TEST_F(PracticeMp3BuilderTest, OneCopyIsNamedAfterTheCategoryAndSeveralAreNumberedAndIdentical)
{
    const QList<Item> items = twoWords();

    const Result one = build(request(items, 1));
    ASSERT_EQ(one.outcome, Outcome::Done) << one.detail.toStdString();
    EXPECT_EQ(filesIn(destination.path()), QStringList { "Food.mp3" });
    EXPECT_EQ(one.files, QStringList { destination.file("Food.mp3") });

    // The one-copy Food.mp3 from before stays, so four files are expected; a leftover temporary
    // name would be a fifth.
    const Result three = build(request(items, 3));
    ASSERT_EQ(three.outcome, Outcome::Done) << three.detail.toStdString();
    EXPECT_EQ(filesIn(destination.path()),
              (QStringList { "Food.mp3", "Food1.mp3", "Food2.mp3", "Food3.mp3" }))
        << "no temporary file is left";
    const QByteArray first = TestFiles::read(destination.file("Food1.mp3"));
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(TestFiles::read(destination.file("Food2.mp3")), first);
    EXPECT_EQ(TestFiles::read(destination.file("Food3.mp3")), first);
}

TEST_F(PracticeMp3BuilderTest, DecodedLengthIsExactlyTheClipsAndPausesInOrder)
{
    const QList<Item> items = twoWords();
    // Sums silence frames and each clip's decoded frames, noting where each clip should start;
    // with p1 lasting 0.5 s, s1 starts at p1's decoded frames plus 132,300 frames of silence.
    qint64 expected = 0;
    std::vector<qint64> clipStarts;
    for (const Item &item : items) {
        if (item.isSilence()) {
            expected += item.silenceFrames;
        } else {
            clipStarts.push_back(expected);
            const TestSounds::Decoded decoded = TestSounds::decode(item.clipPath);
            ASSERT_EQ(decoded.sampleRate, 44100);
            expected += decoded.frames;
        }
    }

    const Result result = build(request(items));
    ASSERT_EQ(result.outcome, Outcome::Done) << result.detail.toStdString();
    EXPECT_EQ(result.frames, expected);
    const QString path = destination.file("Food.mp3");
    const TestSounds::Decoded decoded = TestSounds::decode(path);
    EXPECT_EQ(decoded.sampleRate, 44100);
    EXPECT_EQ(decoded.channels, 1);
    EXPECT_EQ(decoded.frames, expected) << "one Info frame: the encoder's delay and padding go";

    const std::vector<short> samples = samplesOf(path);
    for (std::size_t i = 0; i < clipStarts.size(); ++i) {
        // The onset is searched from 2,000 samples early and must lie within 576 samples, half an
        // MPEG-1 Layer III frame, of the planned start.
        const qint64 at = onset(samples, clipStarts[i] - 2000);
        EXPECT_NEAR(double(at), double(clipStarts[i]), 576.0) << "clip " << i;
    }

    const FrameSummary frames = readFrames(TestFiles::read(path));
    // Every MPEG-1 Layer III frame holds 1,152 samples, so the audio alone needs at least expected
    // / 1152 frames.
    EXPECT_GT(frames.frames, int(expected / 1152));
    EXPECT_TRUE(frames.allMpeg1Layer3);
    EXPECT_TRUE(frames.all128k);
    EXPECT_TRUE(frames.all44100);
    EXPECT_TRUE(frames.allMono);
}

TEST_F(PracticeMp3BuilderTest, ClipsOfOtherRatesAndChannelsKeepTheirLength)
{
    const QString stereo = clips.file("stereo.mp3");
    writeStereoTone(stereo, 1.5, 22050);
    const QString low = clip("low.mp3", 0.8, 16000);
    // A 22,050 Hz stereo clip and a 16,000 Hz clip must be converted to 44,100 Hz mono while
    // keeping their lengths within 10 ms.
    const Result result = build(request({ Item::clip(stereo), Item::silence(2), Item::clip(low) }));
    ASSERT_EQ(result.outcome, Outcome::Done) << result.detail.toStdString();

    const std::vector<short> samples = samplesOf(destination.file("Food.mp3"));
    const double stereoSeconds = double(TestSounds::decode(stereo).frames) / 22050;
    const double lowSeconds = double(TestSounds::decode(low).frames) / 16000;
    const double total = double(samples.size()) / 44100;
    EXPECT_NEAR(total, stereoSeconds + 2 + lowSeconds, 0.010);
    // The second clip starts after the first and the pause.
    EXPECT_NEAR(double(onset(samples, qint64((stereoSeconds + 1) * 44100))) / 44100,
                stereoSeconds + 2, 0.015);
}

TEST_F(PracticeMp3BuilderTest, AClipThatCannotBeReadFailsAndLeavesTheOlderFileAlone)
{
    TestFiles::write(destination.file("Food.mp3"), "older practice file");
    const QString text = clips.file("text.mp3");
    TestFiles::write(text, "this is not sound at all, just some words of text\n");
    const QString empty = clips.file("empty.mp3");
    TestFiles::write(empty, "");
    const QString wav = clips.file("other.mp3");
    // The length 16 is given because the bytes contain zeros, at which a plain char pointer would
    // end the array.
    TestFiles::write(wav, QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16));
    const QString good = clip("good.mp3", 0.5);

    // Each bad clip sits at index 2 behind a good clip and a pause, with one and with three
    // copies; none may create or replace a file.
    for (const QString &bad : { clips.file("missing.mp3"), text, empty, wav, QString() }) {
        for (const int copies : { 1, 3 }) {
            const Result result
                = build(request({ Item::clip(good), Item::silence(1), Item::clip(bad) }, copies));
            EXPECT_EQ(result.outcome, Outcome::ClipFailed) << bad.toStdString();
            EXPECT_EQ(result.clipPath, bad);
            EXPECT_EQ(result.failedItem, 2);
            EXPECT_TRUE(result.files.isEmpty());
            EXPECT_EQ(filesIn(destination.path()), QStringList { "Food.mp3" });
            EXPECT_EQ(TestFiles::read(destination.file("Food.mp3")),
                      QByteArray("older practice file"));
        }
    }
}

TEST_F(PracticeMp3BuilderTest, ATruncatedClipGivesWhatDecodes)
{
    const QByteArray whole = TestFiles::read(clip("whole.mp3", 2.0));
    const QString cut = clips.file("cut.mp3");
    // Half of a whole MP3 still decodes to some frames; build must take exactly those, and the one
    // second pause adds 44,100 more.
    TestFiles::write(cut, whole.left(whole.size() / 2));
    const qint64 decodable = TestSounds::decode(cut).frames;
    ASSERT_GT(decodable, 0);

    const Result result = build(request({ Item::clip(cut), Item::silence(1) }));
    ASSERT_EQ(result.outcome, Outcome::Done) << result.detail.toStdString();
    EXPECT_EQ(TestSounds::decode(destination.file("Food.mp3")).frames, decodable + 44100);
}

TEST_F(PracticeMp3BuilderTest, AFullDiskAndCancelLeaveNothing)
{
    TestFiles::write(destination.file("Food2.mp3"), "older");
    const QList<Item> items = twoWords();

    // Files of this process may not grow beyond 20 KB: writes fail as on a full disk.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes an oversized write fail with an error instead of ending the process;
    // the limit and handler are restored right after build so the checks below can read and write
    // again.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Result full = build(request(items, 3));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(full.outcome, Outcome::WriteFailed);
    EXPECT_FALSE(full.detail.isEmpty());
    EXPECT_EQ(filesIn(destination.path()), QStringList { "Food2.mp3" });

    // Cancelled after each number of items, and before the copies are made.
    for (int after = 0; after <= int(items.size()); ++after) {
        std::atomic_bool cancel = false;
        int progressCalls = 0;
        const Result result = build(request(items, 3), &cancel, [&](int done, int total) {
            EXPECT_EQ(total, int(items.size()));
            progressCalls = done;
            if (done >= after)
                cancel = true;
        });
        EXPECT_EQ(result.outcome, Outcome::Cancelled) << after;
        // Progress holds the last `done` reported: with after = 0 the first report at done = 1
        // already cancels, and no further report follows a cancel.
        EXPECT_EQ(progressCalls, std::max(after, 1)) << after;
        EXPECT_EQ(filesIn(destination.path()), QStringList { "Food2.mp3" }) << after;
    }
    EXPECT_EQ(TestFiles::read(destination.file("Food2.mp3")), QByteArray("older"));
}

TEST_F(PracticeMp3BuilderTest, CopiesArePutInPlaceAllOrNone)
{
    // Copy 2's name is taken by a folder: its rename fails after copy 1's has been made, and
    // every copy keeps its older file.
    TestFiles::write(destination.file("Food1.mp3"), "older 1");
    // Making a subfolder leaves Food2.mp3 a non-empty folder, so renaming a finished copy onto
    // that name fails.
    QDir().mkpath(destination.file("Food2.mp3/inside"));
    TestFiles::write(destination.file("Food3.mp3"), "older 3");
    const Result result = build(request(twoWords(), 3));
    EXPECT_EQ(result.outcome, Outcome::WriteFailed);
    EXPECT_FALSE(result.detail.isEmpty());
    EXPECT_TRUE(result.files.isEmpty());
    // QDir::Files hides the Food2.mp3 folder from the listing, while any hidden temporary file
    // would still appear.
    EXPECT_EQ(filesIn(destination.path()), (QStringList { "Food1.mp3", "Food3.mp3" }))
        << "nothing hidden is left";
    EXPECT_EQ(TestFiles::read(destination.file("Food1.mp3")), QByteArray("older 1"));
    EXPECT_EQ(TestFiles::read(destination.file("Food3.mp3")), QByteArray("older 3"));
    EXPECT_TRUE(QFileInfo(destination.file("Food2.mp3/inside")).isDir());

    // With the folder gone every copy is replaced.
    QDir(destination.file("Food2.mp3")).removeRecursively();
    const Result done = build(request(twoWords(), 3));
    ASSERT_EQ(done.outcome, Outcome::Done) << done.detail.toStdString();
    EXPECT_EQ(filesIn(destination.path()), (QStringList { "Food1.mp3", "Food2.mp3", "Food3.mp3" }));
    EXPECT_NE(TestFiles::read(destination.file("Food1.mp3")), QByteArray("older 1"));
}

TEST_F(PracticeMp3BuilderTest, AFolderThatCannotBeWrittenFails)
{
    // The destination folder "none" does not exist, so nothing can be written.
    const Result missing = build({ { Item::silence(1) }, destination.file("none"), "Food", 1 });
    EXPECT_EQ(missing.outcome, Outcome::WriteFailed);
    if (geteuid() == 0)
        return; // root writes everywhere
    // Owner read and execute without write; write is given back before checking so the temporary
    // folder can be removed.
    QFile::setPermissions(destination.path(), QFile::ReadOwner | QFile::ExeOwner);
    const Result readOnly = build(request({ Item::silence(1) }));
    QFile::setPermissions(destination.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readOnly.outcome, Outcome::WriteFailed);
    EXPECT_TRUE(filesIn(destination.path()).isEmpty());
}

TEST(PracticeMp3NamesTest, DisplayNamesBecomeSafeFileNames)
{
    const struct
    {
        const char *display;
        const char *file;
    } cases[] = {
        { "Food", "Food" },
        { "Misc 1", "Misc 1" },
        { "a/b\\c", "a_b_c" },
        { "tab\there", "tab_here" },
        { ".", "_" },
        { "..", "__" },
        { "", "_" },
        { "...", "..." },
        { "Comida ñ", "Comida ñ" },
    };
    // Slashes, backslashes and a tab become underscores, "." and ".." become all underscores, an
    // empty name becomes "_", and "..." and non-ASCII letters are kept.
    for (const auto &c : cases)
        EXPECT_EQ(fileBaseName(QString::fromUtf8(c.display)), QString::fromUtf8(c.file))
            << c.display;
    // A single copy has no number; several are numbered from 1.
    EXPECT_EQ(fileNames("Food", 1), QStringList { "Food.mp3" });
    EXPECT_EQ(fileNames("Food", 3), (QStringList { "Food1.mp3", "Food2.mp3", "Food3.mp3" }));
}

} // namespace
