/*
 * Tests the recorder against the test sound server's inputs. A take from the sine or silence input
 * is saved as an MP3, and starting a take stops all playback. An older recording stays until the
 * new take is saved. A recorder destroyed before stop leaves nothing behind. The fixture holds a
 * UI session with text 177, scripted dialogs that collect each message, and a scoped scripted
 * audio backend reached through `audio->`. Tests that need devices skip without the server. The
 * last two run without it, using a path that cannot be created and a backend with no output
 * device.
 */
#include "audio/ui/Recorder.h"
#include "audio/ScriptedAudioBackend.h"

#include "audio/TestSounds.h"
#include "audio/ui/SoundServer.h"
#include "core/session/ScriptedDialogs.h"
#include "core/ui/UiSession.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RecorderTest : public ::testing::Test
{
protected:
    RecorderTest() { ui.setTexts({ { 177, QStringLiteral("No sound card was found") } }); }

    QStringList filesIn(const QString &folder) const
    {
        // Hidden files are listed too, so a leftover temporary or partial file beside the
        // recording shows up in the comparisons.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }

    UiSession ui;
    ScriptedDialogs dialogs;
    ScopedAudioBackend audio;
    // The folder does not exist at the start, so starting a take has to create it. The
    // unwritable-folder test blocks this by putting a plain file at userdata/audio.
    QString folder = ui.dir.file(QStringLiteral("userdata/audio/food"));
    QString path = folder + QStringLiteral("/p12.mp3");
};

TEST_F(RecorderTest, SecondFromTheSineInputIsAnMp3ThatSoundsAt44100)
{
    SKIP_WITHOUT_SOUND_SERVER();
    // The session takes the input's position in the system list, not its id; inputIndex gives -1
    // when the input is absent.
    ui.session.micDevice = SoundServer::inputIndex("sine");
    audio->playingPolls = -1;
    TestFiles::write(path, "older recording");
    AudioPlayer::shared().playQuick(path);

    Recorder recorder(ui.session, dialogs);
    // On failure the dialog texts are printed, because start reports why it refused through
    // dialogs, as the last two tests show.
    ASSERT_TRUE(recorder.start(path)) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(AudioPlayer::shared().backend().state(AudioChannel::Quick), PlayState::Closed)
        << "recording stops all playback";
    EXPECT_EQ(TestFiles::read(path), QByteArray("older recording"))
        << "the older recording stays until the new one is saved";
    // qWait keeps the event loop running through the second of recording, unlike the playback
    // tests, which sleep.
    QTest::qWait(1000);
    ASSERT_TRUE(recorder.stop());

    // The measured level is above 0.25 for the sine input; the silence input below gives exactly
    // 0.0.
    EXPECT_GT(recorder.measure(), 0.25);
    const TestSounds::Decoded decoded = TestSounds::decode(path);
    ASSERT_TRUE(decoded.opened);
    EXPECT_EQ(decoded.sampleRate, 44100);
    EXPECT_EQ(decoded.channels, 1);
    // At least 0.8 s of frames, 35280 of 44100, allows for some loss at the start of a one-second
    // take.
    EXPECT_GE(decoded.frames, 44100 * 8 / 10);
    EXPECT_GT(decoded.peak, 0.25);
    // Only the final name remains, with no temporary file or kept copy of the older recording.
    EXPECT_EQ(filesIn(folder), QStringList { "p12.mp3" });
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(RecorderTest, SilentInputMeasuresZero)
{
    SKIP_WITHOUT_SOUND_SERVER();
    ui.session.micDevice = SoundServer::inputIndex("silence");
    Recorder recorder(ui.session, dialogs);
    ASSERT_TRUE(recorder.start(path));
    QTest::qWait(500);
    ASSERT_TRUE(recorder.stop());
    EXPECT_EQ(recorder.measure(), 0.0);
    EXPECT_TRUE(TestSounds::decode(path).opened);
}

TEST_F(RecorderTest, RecordingGivenUpLeavesNoFile)
{
    SKIP_WITHOUT_SOUND_SERVER();
    ui.session.micDevice = SoundServer::inputIndex("sine");
    {
        // The recorder goes out of scope without stop, which gives the take up; the folder it
        // created must hold no file.
        Recorder recorder(ui.session, dialogs);
        ASSERT_TRUE(recorder.start(path));
        QTest::qWait(300);
    }
    EXPECT_EQ(filesIn(folder), QStringList());
}

TEST_F(RecorderTest, RecordingGivenUpLeavesTheOlderFileAsItWas)
{
    SKIP_WITHOUT_SOUND_SERVER();
    ui.session.micDevice = SoundServer::inputIndex("sine");
    TestFiles::write(path, "older recording");
    {
        Recorder recorder(ui.session, dialogs);
        // The second argument names where a replaced file is kept. Once the take is given up,
        // neither the recording nor the kept copy is written.
        ASSERT_TRUE(recorder.start(path, path + QStringLiteral(".previous")));
        QTest::qWait(300);
    }
    EXPECT_EQ(TestFiles::read(path), QByteArray("older recording"));
    EXPECT_EQ(filesIn(folder), QStringList { "p12.mp3" });
}

TEST_F(RecorderTest, ReplacedFileIsKeptUnderTheNameAsked)
{
    SKIP_WITHOUT_SOUND_SERVER();
    ui.session.micDevice = SoundServer::inputIndex("sine");
    const QString kept = path + QStringLiteral(".previous");
    Recorder recorder(ui.session, dialogs);

    // Nothing to replace: nothing kept.
    ASSERT_TRUE(recorder.start(path, kept));
    QTest::qWait(200);
    ASSERT_TRUE(recorder.stop());
    // No earlier file existed, so replacedFile is empty and no copy is made.
    EXPECT_EQ(recorder.replacedFile(), QString());
    EXPECT_FALSE(QFileInfo::exists(kept));

    // The same recorder is reused. This time a file exists, so stop moves it to the kept name.
    TestFiles::write(path, "older recording");
    ASSERT_TRUE(recorder.start(path, kept));
    QTest::qWait(200);
    ASSERT_TRUE(recorder.stop());
    EXPECT_EQ(recorder.replacedFile(), kept);
    EXPECT_EQ(TestFiles::read(kept), QByteArray("older recording"));
    EXPECT_TRUE(TestSounds::decode(path).opened);
}

TEST_F(RecorderTest, FolderThatCannotBeWrittenIsToldAndLeavesNothing)
{
    // A plain file where the audio folder should be makes creating userdata/audio/food fail.
    TestFiles::write(ui.dir.file(QStringLiteral("userdata/audio")), "a file, not a folder");
    Recorder recorder(ui.session, dialogs);
    EXPECT_FALSE(recorder.start(path));
    EXPECT_FALSE(recorder.isRecording());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.first().icon, MessageIcon::Warning);
    EXPECT_TRUE(dialogs.shown.first().text.startsWith(QStringLiteral("Unable to record to ")))
        << dialogs.shown.first().text.toStdString();
    // stop gives false when no take is under way.
    EXPECT_FALSE(recorder.stop());
    // userdata holds only the blocking file named audio; no folder or partial file was created.
    EXPECT_EQ(filesIn(ui.dir.file(QStringLiteral("userdata"))), QStringList { "audio" });
}

TEST_F(RecorderTest, WithoutAnOutputDeviceText177IsShownAndNothingIsTouched)
{
    // With no output device reported, start refuses before touching the older file. It shows text
    // 177 in a window with only an OK button.
    audio->outputDevice = false;
    TestFiles::write(path, "older recording");
    Recorder recorder(ui.session, dialogs);
    EXPECT_FALSE(recorder.start(path));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.first().kind, QStringLiteral("window"));
    EXPECT_EQ(dialogs.shown.first().text, QStringLiteral("No sound card was found"));
    EXPECT_EQ(dialogs.shown.first().buttons, MessageButtons::Ok);
    EXPECT_EQ(TestFiles::read(path), QByteArray("older recording"));
}

} // namespace
