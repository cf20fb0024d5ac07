/*
 * Drives the microphone-test window through its buttons, with a scripted audio backend and
 * scripted dialogs standing in for sound output and message boxes. The fixture builds a session,
 * the dialogs and the backend before the window, which takes the session and dialogs by reference.
 * Tests that record need the test sound server and pick one of its inputs by name. Panel colours
 * are read from the frame's palette, and the flashing is driven by emitting the timer's timeout
 * directly rather than waiting for it.
 */
#include "audio/ScriptedAudioBackend.h"
#include "audio/ui/frmMikeTest.h"

#include "audio/TestSounds.h"
#include "audio/ui/SoundServer.h"
#include "core/session/ScriptedDialogs.h"
#include "core/ui/UiSession.h"
#include "core/util/EnvOverride.h"
#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString Opening = QStringLiteral(
    "***  Microphone Test ***\nMake sure your microphone is plugged, the record level is turned "
    "up and the microphone is not muted");
const QString Heard = QStringLiteral("Recording appears to be ok. Click \" Play \" to check");
const QString Silent
    = QStringLiteral("No sound was detected from the microphone.\nClick F1 for help");

class MicTestWindowTest : public ::testing::Test
{
protected:
    MicTestWindowTest()
    {
        // Text 177 is the one the window shows when no output device exists.
        ui.setTexts({ { 177, QStringLiteral("No sound card was found") } });
        audio->playingPolls = -1;
    }

    QPushButton *button(const char *name) const
    {
        return window.findChild<QPushButton *>(QLatin1String(name));
    }
    QString result() const
    {
        // Dereferences without a check, so a renamed label crashes the test rather than failing
        // it.
        return window.findChild<QLabel *>(QStringLiteral("lblResult"))->text();
    }
    QColor panel() const
    {
        return window.findChild<QFrame *>(QStringLiteral("fraLabel"))
            ->palette()
            .color(QPalette::Window);
    }
    QTimer *timer() const { return window.findChild<QTimer *>(QStringLiteral("Timer1")); }
    // The file the window records to, in the session's program folder.
    QString recording() const { return ui.session.programFolder + QStringLiteral("/miketest.mp3"); }

    // Records from the test server's input `id` for `ms` and stops.
    void recordFrom(const QByteArray &id, int ms)
    {
        // The window records from the session's device index, so the input is chosen before Record
        // is clicked.
        ui.session.micDevice = SoundServer::inputIndex(id);
        QTest::mouseClick(button("cmdRecord"), Qt::LeftButton);
        // A failed ASSERT here returns from recordFrom only; the caller's own checks then still
        // run.
        ASSERT_TRUE(dialogs.shown.isEmpty())
            << dialogs.texts().join(QLatin1Char('|')).toStdString();
        QTest::qWait(ms);
        QTest::mouseClick(button("cmdStop"), Qt::LeftButton);
    }

    UiSession ui;
    ScriptedDialogs dialogs;
    ScopedAudioBackend audio;
    // Declared after ui and dialogs so that both exist when the window is built from them.
    frmMikeTest window { ui.session, dialogs };
};

TEST_F(MicTestWindowTest, OpensReadyToRecord)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Microphone Test"));
    EXPECT_EQ(result(), Opening);
    EXPECT_TRUE(button("cmdRecord")->isEnabled());
    EXPECT_FALSE(button("cmdStop")->isEnabled());
    EXPECT_FALSE(button("cmdPlay")->isEnabled());
    EXPECT_EQ(timer()->interval(), 500);
    EXPECT_EQ(panel(), QColor(Qt::white));
}

TEST_F(MicTestWindowTest, SilentRecordingIsDeletedAndPlayStaysDisabled)
{
    SKIP_WITHOUT_SOUND_SERVER();
    // 600 ms of the silent input leaves nothing above the window's threshold.
    recordFrom("silence", 600);
    EXPECT_EQ(result(), Silent);
    EXPECT_FALSE(button("cmdPlay")->isEnabled());
    EXPECT_TRUE(button("cmdRecord")->isEnabled());
    EXPECT_FALSE(button("cmdStop")->isEnabled());
    EXPECT_FALSE(QFile::exists(recording()));
    EXPECT_FALSE(timer()->isActive());
}

TEST_F(MicTestWindowTest, HeardRecordingFlashesWhileRecordingAndPlaysBack)
{
    SKIP_WITHOUT_SOUND_SERVER();
    ui.session.micDevice = SoundServer::inputIndex("sine");
    QTest::mouseClick(button("cmdRecord"), Qt::LeftButton);
    EXPECT_EQ(result(), QStringLiteral("Recording Now"));
    EXPECT_FALSE(button("cmdRecord")->isEnabled());
    EXPECT_TRUE(button("cmdStop")->isEnabled());
    ASSERT_TRUE(timer()->isActive());
    // Emitting timeout directly runs one flash step at once instead of waiting 500 ms; two steps
    // show red, then white again.
    QMetaObject::invokeMethod(timer(), "timeout");
    const QColor first = panel();
    QMetaObject::invokeMethod(timer(), "timeout");
    const QColor second = panel();
    EXPECT_EQ(first, QColor(255, 0, 0));
    EXPECT_EQ(second, QColor(Qt::white));
    // Gives the recorder time to capture the sine before Stop.
    QTest::qWait(800);
    QTest::mouseClick(button("cmdStop"), Qt::LeftButton);

    EXPECT_EQ(result(), Heard);
    EXPECT_TRUE(button("cmdPlay")->isEnabled());
    EXPECT_EQ(panel(), QColor(Qt::white));
    // The recording is checked at 44100 Hz, independent of the input.
    EXPECT_EQ(TestSounds::decode(recording()).sampleRate, 44100);

    QTest::mouseClick(button("cmdPlay"), Qt::LeftButton);
    EXPECT_EQ(audio->played(AudioChannel::Polled), QStringList { recording() });
    // Closing while the recording plays must close the polled channel as well.
    window.reject();
    EXPECT_EQ(audio->state(AudioChannel::Polled), PlayState::Closed) << "closing stops the sound";
}

TEST_F(MicTestWindowTest, PlayingAMissingRecordingSaysSo)
{
    // Play starts disabled, so it is enabled by hand to reach the missing-file branch.
    button("cmdPlay")->setEnabled(true);
    QTest::mouseClick(button("cmdPlay"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.first().title, QStringLiteral("Play Word"));
    // The expected message is built exactly as the window joins it, with no separator before "Not
    // found".
    EXPECT_EQ(dialogs.shown.first().text,
              QStringLiteral("The file ") + recording() + QStringLiteral("Not found"));
    EXPECT_EQ(dialogs.shown.first().icon, MessageIcon::Warning);
    EXPECT_TRUE(audio->log.isEmpty());
}

TEST_F(MicTestWindowTest, WithoutAnOutputDeviceRecordShowsText177AndGoesBack)
{
    // Without an output device, Record shows text 177 and puts the buttons back.
    audio->outputDevice = false;
    QTest::mouseClick(button("cmdRecord"), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList { "No sound card was found" });
    EXPECT_TRUE(button("cmdRecord")->isEnabled());
    EXPECT_FALSE(button("cmdStop")->isEnabled());
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(panel(), QColor(Qt::white));
}

TEST_F(MicTestWindowTest, SystemMixerAndRecorderStartWhenInstalled)
{
    // A folder of programs holding only a mixer that notes it was started.
    const QString bin = ui.dir.file(QStringLiteral("bin"));
    const QString marker = ui.dir.file(QStringLiteral("mixer-started"));
    const QString mixer = bin + QStringLiteral("/pavucontrol");
    // The script writes the marker file, which shows that the window started it.
    TestFiles::write(mixer, "#!/bin/sh\necho started > '" + QFile::encodeName(marker) + "'\n");
    // Without the owner's execute bit the script could not be started.
    QFile::setPermissions(mixer, QFile::permissions(mixer) | QFile::ExeOwner);
    // PATH then holds only this folder, so the fake mixer is the only one that can be found.
    EnvOverride path("PATH", QFile::encodeName(bin));

    QTest::mouseClick(button("cmdWindows_0"), Qt::LeftButton);
    QElapsedTimer clock;
    clock.start();
    // The program starts outside the test's thread, so the marker is polled for up to 5 s.
    while (!QFile::exists(marker) && clock.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    QTest::mouseClick(button("cmdWindows_1"), Qt::LeftButton);
    // With the mixer gone as well, both buttons now fail, and their dialogs are checked in click
    // order.
    QFile::remove(mixer);
    QTest::mouseClick(button("cmdWindows_0"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Load Windows Recorder"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Unable to find the Windows Recorder"));
    EXPECT_EQ(dialogs.shown[1].title, QStringLiteral("Load Windows Mixer"));
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Unable to find the Windows Mixer"));
    EXPECT_EQ(dialogs.shown[1].icon, MessageIcon::Warning);
}

} // namespace
