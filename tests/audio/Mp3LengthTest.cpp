#include "audio/Mp3Length.h"

#include "support/TempDir.h"

#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>

using Mp3Length::bitrateOfIndex;
using Mp3Length::mp3Seconds;

namespace {

// A mono 16-bit WAV file of a 440 Hz tone.
void writeTone(const QString &path, int sampleRate, double seconds)
{
    const qint32 samples = qint32(sampleRate * seconds);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << qint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << qint32(16) << qint16(1) << qint16(1) << qint32(sampleRate) << qint32(sampleRate * 2)
        << qint16(2) << qint16(16);
    out.writeRawData("data", 4);
    out << qint32(samples * 2);
    for (qint32 i = 0; i < samples; ++i)
        out << qint16(8000 * std::sin(2 * M_PI * 440 * i / sampleRate));
}

class Mp3LengthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("lame")).isEmpty())
            GTEST_SKIP() << "lame is not installed";
    }

    // An MP3 made by lame at a constant bitrate from a tone of `seconds`, with lame's own
    // header frame first like every file lame writes.
    QString encode(const QString &name, int sampleRate, double seconds, int kbits,
                   const QStringList &extra = {})
    {
        const QString wav = m_dir.file(name + QStringLiteral(".wav"));
        const QString mp3 = m_dir.file(name + QStringLiteral(".mp3"));
        writeTone(wav, sampleRate, seconds);
        QProcess lame;
        lame.start(QStringLiteral("lame"),
                   QStringList { QStringLiteral("--quiet"), QStringLiteral("-b"),
                                 QString::number(kbits), QStringLiteral("--resample"),
                                 QString::number(sampleRate / 1000.0) }
                       + extra + QStringList { wav, mp3 });
        EXPECT_TRUE(lame.waitForFinished(60000));
        EXPECT_EQ(lame.exitCode(), 0) << lame.readAllStandardError().constData();
        return mp3;
    }

    TempDir m_dir;
};

TEST(Mp3BitrateTest, IndexGivesTheBitrateOfTheTable)
{
    const int expected[16]
        = { 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 320 };
    for (int index = 0; index < 16; ++index)
        EXPECT_EQ(bitrateOfIndex(index), expected[index]) << "index " << index;
}

TEST_F(Mp3LengthTest, ConstantBitrateFilesGiveTheirWholeSeconds)
{
    const struct
    {
        const char *name;
        int sampleRate;
        double seconds;
        int kbits;
        int expected;
    } cases[] = {
        // MPEG-1 files: the table gives the real bitrate, so the result is the real length.
        { "mpeg1_128k_10s", 44100, 10.0, 128, 10 },
        { "mpeg1_64k_12_5s", 44100, 12.5, 64, 12 }, // truncated, not rounded
        { "mpeg1_32k_5s", 32000, 5.0, 32, 5 },
        { "mpeg1_320k_3s", 48000, 3.0, 320, 3 },
        { "short", 44100, 0.3, 128, 1 }, // never 0
        // MPEG-2 at 22,050 Hz (espeak-ng's rate): index 12 means 128 kbit/s there, but the table
        // reads it as 224, so such files measure 128/224 of their length.
        { "mpeg2_128k_7s", 22050, 7.0, 128, 4 },
        { "mpeg2_128k_1s", 22050, 1.0, 128, 1 },
    };
    for (const auto &c : cases) {
        const QString mp3 = encode(QString::fromLatin1(c.name), c.sampleRate, c.seconds, c.kbits);
        EXPECT_EQ(mp3Seconds(mp3), c.expected) << c.name << ", " << QFile(mp3).size() << " bytes";
    }
}

TEST_F(Mp3LengthTest, TagBeforeTheFirstFrameCountsAsAudio)
{
    // 9.8 seconds measure 9; an ID3v2 tag of some 3,000 bytes in front adds its bytes (the
    // header is still found behind it) and makes them 10.
    const QString plain = encode(QStringLiteral("plain"), 44100, 9.8, 128);
    const QString tagged = encode(QStringLiteral("tagged"), 44100, 9.8, 128,
                                  { QStringLiteral("--add-id3v2"),
                                    QStringLiteral("--pad-id3v2-size"), QStringLiteral("3000") });
    ASSERT_TRUE(TestFiles::read(tagged).startsWith("ID3"));
    EXPECT_EQ(mp3Seconds(plain), 9);
    EXPECT_EQ(mp3Seconds(tagged), 10);
}

TEST_F(Mp3LengthTest, HeaderBeyondTheScannedBytesIsNotFound)
{
    // 5,000 zero bytes before a 128 kbit/s file hide its header: no header is found, the bitrate
    // byte read is zero, index 0 gives 24 kbit/s (3 bytes a millisecond).
    const QByteArray audio = TestFiles::read(encode(QStringLiteral("hidden"), 44100, 2.0, 128));
    const QString path = m_dir.file(QStringLiteral("hidden_padded.mp3"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, '\0') + audio);
    file.close();
    EXPECT_EQ(mp3Seconds(path), int((5000 + audio.size()) / 3 / 1000));
}

TEST(Mp3SyncTest, OnlyLayerThreeAndTwoSyncBytesStartAHeader)
{
    // A candidate header (0xFF, second byte, bitrate index 9 = 128 kbit/s) followed by a real
    // one of index 5 (64 kbit/s) in a file of 64,000 bytes: 4 seconds at 128, 8 at 64.
    TempDir dir;
    const struct
    {
        unsigned char second;
        int expected;
    } cases[] = {
        { 0xF2, 4 }, { 0xF3, 4 }, { 0xF7, 4 }, { 0xFA, 4 }, { 0xFB, 4 }, { 0xFF, 4 },
        { 0xF0, 8 }, { 0xF1, 8 }, { 0xF8, 8 }, { 0xF9, 8 }, { 0xE3, 8 },
    };
    for (const auto &c : cases) {
        QByteArray data(64000, '\0');
        data[100] = char(0xFF);
        data[101] = char(c.second);
        data[102] = char(0x90);
        data[200] = char(0xFF);
        data[201] = char(0xFB);
        data[202] = char(0x50);
        const QString path = dir.file(QStringLiteral("sync_%1.mp3").arg(c.second, 0, 16));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        EXPECT_EQ(mp3Seconds(path), c.expected) << "second byte 0x" << std::hex << int(c.second);
    }
}

TEST(Mp3SizeTest, SizeDividedByBytesPerMillisecondTruncatedAndAtLeastOne)
{
    // A header at the start of the file, then zero bytes up to the size.
    TempDir dir;
    const struct
    {
        int size;
        unsigned char bitrateByte;
        int expected;
    } cases[] = {
        { 160000, 0x90, 10 }, // 128 kbit/s: 16 bytes a millisecond
        { 8000, 0x90, 1 }, // half a second: never 0
        { 100000, 0x50, 12 }, // 64 kbit/s: 12.5 seconds, truncated
        { 3000, 0x00, 1 }, // 24 kbit/s: exactly one second
        { 2999, 0x00, 1 },    { 1280000, 0xE0, 32 }, // 320 kbit/s
    };
    for (const auto &c : cases) {
        QByteArray data(c.size, '\0');
        data[0] = char(0xFF);
        data[1] = char(0xFB);
        data[2] = char(c.bitrateByte);
        const QString path = dir.file(QStringLiteral("size_%1.mp3").arg(c.size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        EXPECT_EQ(mp3Seconds(path), c.expected) << c.size << " bytes";
    }
}

TEST(Mp3PathTest, EmptyPathIsZeroAndAMissingFileOne)
{
    TempDir dir;
    EXPECT_EQ(mp3Seconds(QString()), 0);
    EXPECT_EQ(mp3Seconds(dir.file(QStringLiteral("none.mp3"))), 1);
}

} // namespace
