#include "audio/AudioPlayer.h"
#include "audio/ui/QtAudioBackend.h"

#include "audio/TestSounds.h"
#include "audio/ui/SoundServer.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using TestSounds::Format;

namespace {

// Playback through the system's output. The tests wait with the interface thread asleep, never
// running its event loop: sound must go on without it (the test engine blocks that thread for
// the pause after a feedback sound).
class PlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override { SKIP_WITHOUT_SOUND_SERVER(); }

    QString tone(const QString &name, double seconds, Format format = Format::Mp3)
    {
        const QString path = dir.file(name);
        TestSounds::writeTone(path, seconds, format);
        return path;
    }

    // Milliseconds until the polled sound has finished, polling like a window's timer; -1
    // when it is still playing after `limitMs`.
    qint64 msUntilFinished(qint64 limitMs = 4000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < limitMs) {
            if (player.isFinished())
                return clock.elapsed();
            QThread::msleep(10);
        }
        return -1;
    }

    TempDir dir;
    AudioPlayer player { std::make_unique<QtAudioBackend>() };
};

TEST_F(PlaybackTest, PolledSoundIsFinishedOnlyAfterItsLength)
{
    const struct
    {
        const char *name;
        double seconds;
        Format format;
    } cases[] = {
        { "one-second.mp3", 1.0, Format::Mp3 },
        { "ding.wav", 0.5, Format::Wav },
    };
    for (const auto &c : cases) {
        const QString path = tone(QString::fromLatin1(c.name), c.seconds, c.format);
        ASSERT_EQ(player.playPolled(path), AudioPlayer::Played::Started) << c.name;
        const qint64 ms = msUntilFinished();
        EXPECT_GE(ms, c.seconds * 1000 - 80) << c.name;
        EXPECT_LE(ms, c.seconds * 1000 + 600) << c.name;
    }
}

TEST_F(PlaybackTest, BadFilesPlayNothingAndLetAPlayListMoveOn)
{
    const QString whole = tone(QStringLiteral("whole.mp3"), 3.0);
    const QByteArray bytes = TestFiles::read(whole);
    const QString truncated = dir.file(QStringLiteral("truncated.mp3"));
    TestFiles::write(truncated, bytes.left(bytes.size() / 6));
    const QString empty = dir.file(QStringLiteral("empty.mp3"));
    TestFiles::write(empty, {});
    const QString text = dir.file(QStringLiteral("text.mp3"));
    TestFiles::write(text, "not a sound\n");

    EXPECT_EQ(player.playPolled(dir.file(QStringLiteral("missing.mp3"))),
              AudioPlayer::Played::NoFile);
    for (const QString &path : { empty, text }) {
        EXPECT_EQ(player.playPolled(path), AudioPlayer::Played::Failed) << path.toStdString();
        EXPECT_TRUE(player.isFinished()) << path.toStdString();
    }
    // A truncated file plays what it holds (half a second) and ends.
    ASSERT_EQ(player.playPolled(truncated), AudioPlayer::Played::Started);
    const qint64 ms = msUntilFinished();
    EXPECT_GE(ms, 200);
    EXPECT_LE(ms, 1500);
}

TEST_F(PlaybackTest, QuickSoundLeavesThePolledOneAndStopAllEndsBoth)
{
    const QString word = tone(QStringLiteral("word.mp3"), 3.0);
    const QString feedback = tone(QStringLiteral("feedback.mp3"), 2.0);
    ASSERT_EQ(player.playPolled(word), AudioPlayer::Played::Started);
    ASSERT_EQ(player.playQuick(feedback), AudioPlayer::Played::Started);
    QThread::msleep(300);
    EXPECT_FALSE(player.isFinished());
    EXPECT_EQ(player.backend().state(AudioChannel::Quick), PlayState::Playing);

    player.stopAll();
    EXPECT_TRUE(player.isFinished());
    EXPECT_EQ(player.backend().state(AudioChannel::Quick), PlayState::Closed);
    // A new sound after the stop plays in full.
    const QString next = tone(QStringLiteral("next.mp3"), 0.6);
    ASSERT_EQ(player.playPolled(next), AudioPlayer::Played::Started);
    EXPECT_GE(msUntilFinished(), 400);
}

} // namespace
