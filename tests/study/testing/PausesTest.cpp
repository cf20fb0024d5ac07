/*
 * Checks the event-loop pauses against the scripted audio backend. untilQuiet must keep polling
 * while a quick sound plays and return once it has stopped. With nothing playing, it returns at
 * once.
 */
#include "audio/AudioPlayer.h"
#include "audio/ScriptedAudioBackend.h"
#include "study/testing/TestPauses.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(Pauses, UntilQuietWaitsForTheQuickSoundToEnd)
{
    TempDir dir;
    const QString sound = dir.file(QStringLiteral("Till.mp3"));
    {
        QFile file(sound);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("sound");
    }
    ScopedAudioBackend audio;
    // The backend reports Playing for three polls, then reports the sound stopped.
    audio->playingPolls = 3; // the sound ends after three looks at it
    ASSERT_EQ(AudioPlayer::shared().playQuick(sound), AudioPlayer::Played::Started);
    ASSERT_EQ(audio->state(AudioChannel::Quick), PlayState::Playing);

    EventLoopPauses().untilQuiet(60000);
    EXPECT_EQ(audio->state(AudioChannel::Quick), PlayState::Stopped);

    // Nothing playing: no wait at all.
    EventLoopPauses().untilQuiet(60000);
    // A zero-length pause must also return.
    EventLoopPauses().pause(0);
}
