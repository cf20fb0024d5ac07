/*
 * Tests for AudioDecoder. Each test writes a tone with TestSounds into a temporary folder and
 * takes its full frame count from TestSounds::decode. The decoder opened on the same file must
 * then deliver that count when read in pieces. Other tests check that files that are not sound
 * fail to open with an error text, and that a file cut in half yields only part of its frames and
 * then reports its end.
 */
#include "audio/AudioDecoder.h"

#include "audio/TestSounds.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <vector>

using TestSounds::Format;

namespace {

// Sums the frames read until read gives 0. The buffer holds piece frames of every channel, so
// piece counts frames, not samples: 1000 frames on a mono decoder takes 1000 qint16.
qint64 decodeInPieces(AudioDecoder &decoder, qint64 piece)
{
    std::vector<qint16> buffer(std::size_t(piece * decoder.channels()));
    qint64 total = 0;
    while (qint64 got = decoder.read(buffer.data(), piece))
        total += got;
    return total;
}

TEST(AudioDecoderTest, SoundIsRecognisedByContentAndDecodedInPieces)
{
    TempDir dir;
    const struct
    {
        const char *name;
        Format format;
        int sampleRate;
    } cases[] = {
        { "word.mp3", Format::Mp3, 22050 },
        { "ding.wav", Format::Wav, 44100 },
        { "wave-named.mp3", Format::Wav, 11025 },
    };
    for (const auto &c : cases) {
        const QString path = dir.file(QString::fromLatin1(c.name));
        TestSounds::writeTone(path, 1.0, c.format, c.sampleRate);
        const qint64 whole = TestSounds::decode(path).frames;
        std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path);
        ASSERT_TRUE(decoder) << c.name;
        EXPECT_EQ(decoder->sampleRate(), c.sampleRate) << c.name;
        EXPECT_EQ(decoder->channels(), 1) << c.name;
        EXPECT_FALSE(decoder->atEnd()) << c.name;
        // Pieces smaller and larger than what the decoder reads ahead at open.
        EXPECT_EQ(decodeInPieces(*decoder, c.sampleRate == 22050 ? 1000 : 10000), whole) << c.name;
        EXPECT_TRUE(decoder->atEnd()) << c.name;
        EXPECT_EQ(decoder->framesRead(), whole) << c.name;
        // There must be at least as many frames as the sample rate, for example 44100 for
        // ding.wav.
        EXPECT_GE(whole, c.sampleRate) << c.name;
    }
}

TEST(AudioDecoderTest, FilesThatAreNotSoundDoNotOpen)
{
    TempDir dir;
    const QString mp3 = dir.file(QStringLiteral("real.mp3"));
    TestSounds::writeTone(mp3, 1.0);
    QByteArray noise(20000, '\0');
    // A fixed seed of 7 gives the same noise on every run.
    QRandomGenerator random(7);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool create;
    } cases[] = {
        { "missing.mp3", {}, false },
        { "empty.mp3", {}, true },
        { "text.mp3", "This is not a sound file.\n", true },
        { "noise.mp3", noise, true },
        { "header-only.mp3", TestFiles::read(mp3).left(300), true },
    };
    for (const auto &c : cases) {
        const QString path = dir.file(QString::fromLatin1(c.name));
        if (c.create)
            TestFiles::write(path, c.bytes);
        QString error;
        EXPECT_FALSE(AudioDecoder::open(path, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    // An empty path must fail too; no error pointer is passed here.
    EXPECT_FALSE(AudioDecoder::open(QString()));
}

TEST(AudioDecoderTest, TruncatedFilePlaysWhatItHasAndEnds)
{
    TempDir dir;
    const QString whole = dir.file(QStringLiteral("whole.mp3"));
    const QString cut = dir.file(QStringLiteral("cut.mp3"));
    TestSounds::writeTone(whole, 2.0);
    const QByteArray bytes = TestFiles::read(whole);
    // Only the first half of the file's bytes are kept.
    TestFiles::write(cut, bytes.left(bytes.size() / 2));

    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(cut);
    ASSERT_TRUE(decoder);
    const qint64 frames = decodeInPieces(*decoder, 4096);
    // The frames read must lie strictly between 11025 and 33075.
    EXPECT_GT(frames, 22050 / 2);
    EXPECT_LT(frames, 22050 * 3 / 2);
    EXPECT_TRUE(decoder->atEnd());
}

} // namespace
