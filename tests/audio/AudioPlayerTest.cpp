/*
 * Tests AudioPlayer against a ScriptedAudioBackend, which logs every command sent to it and
 * reports a sound as playing for playingPolls polls. The fixture hands the backend to the player
 * and keeps a raw pointer, so tests can read its log, states and volume. The tests cover the
 * polled, quick and notice channels, the case without an output device, short paths and the
 * playback level. They also cover backends made on first use and backends swapped in for a scope.
 */
#include "audio/AudioPlayer.h"
#include "audio/ScriptedAudioBackend.h"

#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class AudioPlayerTest : public ::testing::Test
{
protected:
    AudioPlayerTest()
    {
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards;
        // the player then owns the backend.
        auto backend = std::make_unique<ScriptedAudioBackend>();
        audio = backend.get();
        player.setBackend(std::move(backend));
    }

    // Writes placeholder bytes: the scripted backend never decodes them, but the player needs the
    // file to exist.
    QString sound(const QString &name)
    {
        const QString path = dir.file(name);
        TestFiles::write(path, "sound");
        return path;
    }

    TempDir dir;
    AudioPlayer player;
    ScriptedAudioBackend *audio;
};

TEST_F(AudioPlayerTest, PolledPlayClosesBothPlayersThenOpensAndPlays)
{
    const QString quick = sound(QStringLiteral("feedback.mp3"));
    const QString word = sound(QStringLiteral("word one.mp3"));
    // With -1 the quick sound never ends, so the polled play finds it still open.
    audio->playingPolls = -1;
    ASSERT_EQ(player.playQuick(quick), AudioPlayer::Played::Started);
    // The quick play's commands are cleared so only those of the polled play are compared.
    audio->log.clear();

    EXPECT_EQ(player.playPolled(word), AudioPlayer::Played::Started);
    EXPECT_EQ(audio->log,
              QStringList({ QStringLiteral("close Mp3"), QStringLiteral("open MP3_Device ") + word,
                            QStringLiteral("play MP3_Device") }));
    EXPECT_EQ(audio->state(AudioChannel::Quick), PlayState::Closed);
}

TEST_F(AudioPlayerTest, PolledPlayOfNoFileSendsNothing)
{
    const QString quick = sound(QStringLiteral("feedback.mp3"));
    audio->playingPolls = -1;
    player.playQuick(quick);
    audio->log.clear();
    // An empty path, a file that does not exist and a directory each count as no file. No command
    // is sent, and the quick sound keeps playing.
    for (const QString &path : { QString(), dir.file(QStringLiteral("missing.mp3")), dir.path() }) {
        EXPECT_EQ(player.playPolled(path), AudioPlayer::Played::NoFile) << path.toStdString();
        EXPECT_TRUE(audio->log.isEmpty()) << audio->log.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(audio->state(AudioChannel::Quick), PlayState::Playing);
    }
}

TEST_F(AudioPlayerTest, IsFinishedOnlyOnceThePolledSoundHasEnded)
{
    const QString word = sound(QStringLiteral("word.mp3"));
    EXPECT_TRUE(player.isFinished()) << "nothing open";

    // With 2 polls, the first two isFinished calls report false and the third true.
    audio->playingPolls = 2;
    player.playPolled(word);
    EXPECT_FALSE(player.isFinished());
    EXPECT_FALSE(player.isFinished());
    EXPECT_TRUE(player.isFinished());

    // A sound that does not open ends a play list's wait at once.
    audio->unplayable.insert(word);
    EXPECT_EQ(player.playPolled(word), AudioPlayer::Played::Failed);
    EXPECT_TRUE(player.isFinished());
}

TEST_F(AudioPlayerTest, QuickAndPolledPlayersAreIndependentAndStopAllEndsBoth)
{
    const QString word = sound(QStringLiteral("word.mp3"));
    const QString first = sound(QStringLiteral("first.mp3"));
    const QString second = sound(QStringLiteral("second.mp3"));
    audio->playingPolls = -1;
    player.playPolled(word);
    player.playQuick(first);
    player.playQuick(second, false);
    EXPECT_FALSE(player.isFinished()) << "a quick sound must not stop the polled one";
    // The quick channel logs both sounds in the order they were played.
    EXPECT_EQ(audio->played(AudioChannel::Quick), QStringList({ first, second }));

    player.stopAll();
    EXPECT_EQ(audio->state(AudioChannel::Polled), PlayState::Closed);
    EXPECT_EQ(audio->state(AudioChannel::Quick), PlayState::Closed);
    EXPECT_TRUE(player.isFinished());
}

TEST_F(AudioPlayerTest, NoticeDoesNotInterruptAnotherNotice)
{
    const QString ding = sound(QStringLiteral("ding.wav"));
    const QString other = sound(QStringLiteral("other.wav"));
    audio->playingPolls = -1;
    // The second notice is dropped while the first plays, and stopAll leaves the notice channel
    // playing. Only after finish does the next notice play, so the log holds ding and one other.
    player.playNotice(ding);
    player.playNotice(other);
    player.stopAll();
    EXPECT_EQ(audio->state(AudioChannel::Notice), PlayState::Playing);
    audio->finish(AudioChannel::Notice);
    player.playNotice(other);
    EXPECT_EQ(audio->played(AudioChannel::Notice), QStringList({ ding, other }));
}

TEST_F(AudioPlayerTest, WithoutAnOutputDeviceNothingPlays)
{
    audio->outputDevice = false;
    EXPECT_FALSE(player.hasSoundDevice());
    EXPECT_EQ(player.playPolled(sound(QStringLiteral("word.mp3"))), AudioPlayer::Played::Failed);
    EXPECT_EQ(player.playQuick(sound(QStringLiteral("quick.mp3"))), AudioPlayer::Played::Failed);
    EXPECT_TRUE(player.isFinished());
    EXPECT_TRUE(audio->played(AudioChannel::Polled).isEmpty());
}

TEST_F(AudioPlayerTest, ShortPathIsThePathItselfWhenItExists)
{
    const QString spaced = sound(QStringLiteral("my words/la manzana.mp3"));
    EXPECT_EQ(AudioPlayer::toShortPath(spaced), spaced);
    EXPECT_EQ(AudioPlayer::toShortPath(dir.file(QStringLiteral("my words/none.mp3"))), QString());
    EXPECT_EQ(AudioPlayer::toShortPath(QString()), QString());
}

TEST_F(AudioPlayerTest, PlaybackLevelIsClampedAndFollowsANewBackend)
{
    // An out-of-range level is clamped to PlaybackLevelMax, which gives volume 1.0; level 16384
    // gives volume 0.25.
    player.setPlaybackLevel(100000);
    EXPECT_EQ(player.playbackLevel(), AudioPlayer::PlaybackLevelMax);
    EXPECT_DOUBLE_EQ(audio->volume, 1.0);
    player.setPlaybackLevel(16384);
    EXPECT_DOUBLE_EQ(audio->volume, 0.25);

    auto replacement = std::make_unique<ScriptedAudioBackend>();
    ScriptedAudioBackend *next = replacement.get();
    // setBackend passes the current level to the new backend.
    player.setBackend(std::move(replacement));
    EXPECT_DOUBLE_EQ(next->volume, 0.25);
}

// The system's backend is made when the first sound plays: stopping, polling and setting the
// level before that must not make it, and it starts at the level set meanwhile.
TEST(DeferredAudioBackendTest, TheBackendIsMadeForTheFirstSoundAtTheLevelSet)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("word.mp3"));
    TestFiles::write(path, "sound");
    ScriptedAudioBackend *made = nullptr;
    // The maker records the backend it builds, so the test can inspect it after the player made
    // it.
    auto deferred = std::make_unique<DeferredAudioBackend>([&made] {
        auto backend = std::make_unique<ScriptedAudioBackend>();
        made = backend.get();
        return backend;
    });
    const DeferredAudioBackend *backend = deferred.get();
    AudioPlayer player(std::move(deferred));
    // Setting the level, stopping and polling must not call the maker.
    player.setPlaybackLevel(16384);
    player.stopAll();
    EXPECT_TRUE(player.isFinished());
    EXPECT_FALSE(backend->made());

    EXPECT_EQ(player.playQuick(path), AudioPlayer::Played::Started);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->played(AudioChannel::Quick), QStringList { path });
    EXPECT_DOUBLE_EQ(made->volume, 0.25);
    player.setPlaybackLevel(AudioPlayer::PlaybackLevelMax);
    EXPECT_DOUBLE_EQ(made->volume, 1.0);

    // A maker that gives nothing leaves a backend without a device.
    AudioPlayer silent(std::make_unique<DeferredAudioBackend>([] { return nullptr; }));
    EXPECT_FALSE(silent.hasSoundDevice());
    EXPECT_EQ(silent.playQuick(path), AudioPlayer::Played::Failed);
}

TEST(ScopedAudioBackendTest, SharedPlayerUsesTheScriptWhileInScope)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("word.mp3"));
    TestFiles::write(path, "sound");
    // The shared player's backend address is kept so the test can check that leaving the scope
    // puts that same backend back.
    AudioBackend *before = &AudioPlayer::shared().backend();
    {
        ScopedAudioBackend audio;
        AudioPlayer::shared().playQuick(path);
        EXPECT_EQ(audio->played(AudioChannel::Quick), QStringList { path });
    }
    EXPECT_EQ(&AudioPlayer::shared().backend(), before);
}

} // namespace
