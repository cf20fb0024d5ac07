/*
 * Checks that when the system lists no audio output, playback, recording, the microphone test
 * window and the mixer each fail and report through scripted dialogs. SetUp skips the case
 * whenever an output is listed, and it maps session text 177 so the messages can be compared by
 * their words.
 */
#include "audio/AudioPlayer.h"
#include "audio/ui/Recorder.h"
#include "audio/ui/SystemAudio.h"
#include "audio/ui/clsVolume.h"
#include "audio/ui/frmMikeTest.h"

#include "core/session/ScriptedDialogs.h"
#include "core/ui/UiSession.h"
#include "support/TestFiles.h"

#include <QMediaDevices>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A machine without any sound server: run by its own CTest case with PULSE_SERVER pointing
// nowhere, and whenever no server answers.
class NoSoundServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QMediaDevices::audioOutputs().isEmpty())
            GTEST_SKIP() << "a sound server answers";
        ui.setTexts({ { 177, QStringLiteral("No sound card was found") } });
    }

    UiSession ui;
    ScriptedDialogs dialogs;
};

TEST_F(NoSoundServerTest, EverythingTakesTheNoSoundCardPaths)
{
    SystemAudio audio;
    EXPECT_FALSE(AudioPlayer::shared().hasSoundDevice());
    const QString path = ui.dir.file(QStringLiteral("word.mp3"));
    TestFiles::write(path, "sound");
    // A quick sound fails at once and leaves the player finished, so nothing waits on it.
    EXPECT_EQ(AudioPlayer::shared().playQuick(path), AudioPlayer::Played::Failed);
    EXPECT_TRUE(AudioPlayer::shared().isFinished());

    Recorder recorder(ui.session, dialogs);
    EXPECT_FALSE(recorder.start(ui.dir.file(QStringLiteral("take.mp3"))));
    frmMikeTest window(ui.session, dialogs);
    // The click shows the second no-sound-card message; the expected list follows the recorder,
    // then this window, then the mixer.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdRecord")), Qt::LeftButton);
    clsVolume mixer(dialogs);
    EXPECT_FALSE(mixer.mixerFound());
    EXPECT_EQ(
        dialogs.texts(),
        QStringList({ "No sound card was found", "No sound card was found", "No Mixer Found!" }));
}

} // namespace
