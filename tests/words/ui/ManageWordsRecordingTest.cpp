/*
 * Drives the word-management window through recording, playback and level-slider scenarios, and
 * checks which audio files end up on disk and in the stored word. The recording tests use the
 * sound server's sine input as the microphone and record for a few hundred milliseconds through
 * the Record and Stop buttons. They then inspect the custom1 recordings folder and the saved word;
 * tests that need a live server skip themselves when there is none. One test runs only where no
 * server answers, to show that a failed start keeps the old audio. The level tests check the knob
 * arithmetic directly and by sending mouse events to a knob.
 */
#include "words/ui/ManageWordsFixture.h"

#include "audio/TestSounds.h"
#include "audio/WordVoice.h"
#include "audio/ui/LevelScale.h"
#include "audio/ui/SoundServer.h"
#include "audio/ui/VolumeKnob.h"
#include "support/TestFiles.h"
#include "words/CategoryLayout.h"
#include "words/ui/LevelSliders.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace L = CategoryLayout;

namespace {

// Indices into the category combo box, as open, choose and currentIndex use them; words added
// under the "custom1" name appear when index 15 is opened.
constexpr int Food = 2;
constexpr int Custom1 = 15;

// Records `milliseconds` of the chosen side and stops.
void recordFor(frmManageWords &window, int milliseconds)
{
    // The buttons are found with findChild because this free function only has the window. An
    // ASSERT failure returns from this helper alone, so the calling test carries on.
    window.findChild<QPushButton *>(QStringLiteral("cmdRecord"))->click();
    ASSERT_TRUE(window.isRecording());
    // qWait keeps the event loop running, so the recorder receives samples for the whole period.
    QTest::qWait(milliseconds);
    window.findChild<QPushButton *>(QStringLiteral("cmdStop"))->click();
}

// The custom1 category holds three words with audio numbers 1 to 3, so the new word takes 4.
// Choosing the second language sends the take to s4.mp3, and the primary side stays empty.
TEST_F(ManageWordsTest, SecondarySideOfANewWordIsRecordedUnderTheNextAudioNumber)
{
    SKIP_WITHOUT_SOUND_SERVER();
    // The microphone is set to the server's sine input, so a take has real samples to encode.
    session.micDevice = SoundServer::inputIndex("sine");
    for (int n = 1; n <= 3; ++n)
        addWord(QStringLiteral("custom1"), QStringLiteral("w%1").arg(n),
                QStringLiteral("s%1").arg(n));
    open(Custom1);
    click(QStringLiteral("cmdAddWord"));
    EXPECT_EQ(window->audioNumber(), 4);
    type(0, QStringLiteral("cheese"));
    type(1, QStringLiteral("queso"));
    // Selecting the second language radio makes the take go to the secondary side, which gives the
    // s prefix and the "Spanish recording now" label.
    control<QRadioButton>(QStringLiteral("optWhatLanguage_1"))->click();

    click(QStringLiteral("cmdRecord"));
    // On failure the dialog texts shown are printed, so a refused start shows its reason.
    ASSERT_TRUE(window->isRecording()) << shownTexts().join('|').toStdString();
    // While recording, the grid, Save, Record and the category box are all off, so no other word
    // or category can be picked mid-take.
    EXPECT_FALSE(control<QTableView>(QStringLiteral("flx1"))->isEnabled());
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdSave"))->isEnabled());
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdRecord"))->isEnabled());
    EXPECT_FALSE(control<QWidget>(QStringLiteral("cmbCategories"))->isEnabled());
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblinfo"))->text(),
              QStringLiteral("Spanish recording now"));
    EXPECT_TRUE(window->blinkTimer()->isActive());
    EXPECT_EQ(window->blinkTimer()->interval(), 500);
    // The visibility of shape1 is saved before one blink, because the checks below compare against
    // it and not against a fixed state.
    const bool frame = !control<QWidget>(QStringLiteral("shape1"))->isHidden();
    // Emitting timeout directly runs one blink at once instead of waiting 500 ms. It flips shape1,
    // the info label follows shape1, and the first language radio takes the opposite state.
    QMetaObject::invokeMethod(window->blinkTimer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(control<QWidget>(QStringLiteral("shape1"))->isHidden(), frame);
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblinfo"))->isHidden(), frame);
    EXPECT_EQ(control<QRadioButton>(QStringLiteral("optWhatLanguage_0"))->isHidden(), !frame);
    QTest::qWait(700);
    click(QStringLiteral("cmdStop"));
    EXPECT_FALSE(window->isRecording());
    EXPECT_FALSE(window->blinkTimer()->isActive());
    // After Stop, only the secondary play button comes on, because only that side has audio.
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdPlay_1"))->isEnabled());
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdPlay_0"))->isEnabled());

    // The text content of the file is not checked; the decode result shows that the take was
    // written as real audio.
    const QString path = recording(QStringLiteral("custom1"), QStringLiteral("s4.mp3"));
    EXPECT_TRUE(TestSounds::decode(path).opened);
    click(QStringLiteral("cmdPlay_1"));
    // Playback of the new file goes through the polled channel, and nothing else plays.
    EXPECT_EQ(audio->played(AudioChannel::Polled), QStringList { path });

    click(QStringLiteral("cmdSave"));
    const auto stored = word(QStringLiteral("custom1"), QStringLiteral("cheese"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->audioNo, 4);
    // Save stores audio number 4 with the secondary path and flag. The primary fields stay unset.
    EXPECT_EQ(stored->secAudio, path);
    EXPECT_TRUE(stored->secRecorded);
    EXPECT_FALSE(stored->primRecorded);
    EXPECT_TRUE(stored->primAudio.isEmpty());
    // With an empty file name, recording() gives the folder itself, and s4.mp3 must be its only
    // file.
    EXPECT_EQ(QDir(recording(QStringLiteral("custom1"), QString())).entryList(QDir::Files),
              QStringList { "s4.mp3" });
}

// Word dos owns p2.mp3 and word uno owns p1.mp3. A new take for dos rewrites p2.mp3 and must not
// touch p1.mp3.
TEST_F(ManageWordsTest, RecordingAgainReplacesOnlyTheWordsOwnFile)
{
    SKIP_WITHOUT_SOUND_SERVER();
    session.micDevice = SoundServer::inputIndex("sine");
    const QString own = recording(QStringLiteral("custom1"), QStringLiteral("p2.mp3"));
    const QString other = recording(QStringLiteral("custom1"), QStringLiteral("p1.mp3"));
    // Both files are written with plain text, which cannot be decoded as audio, so a later
    // successful decode proves that the file was rewritten.
    TestFiles::write(other, "first word's recording");
    TestFiles::write(own, "old recording");
    addWord(QStringLiteral("custom1"), QStringLiteral("uno"), QStringLiteral("one"), other);
    addWord(QStringLiteral("custom1"), QStringLiteral("dos"), QStringLiteral("two"), own);
    open(Custom1);
    clickWord(QStringLiteral("dos"));
    // No language radio is clicked, so the take goes to the primary side, which is p2.mp3 for dos.
    recordFor(*window, 600);
    click(QStringLiteral("cmdSave"));

    EXPECT_TRUE(TestSounds::decode(own).opened);
    EXPECT_EQ(TestFiles::read(other), QByteArray("first word's recording"));
    EXPECT_EQ(word(QStringLiteral("custom1"), QStringLiteral("dos"))->primAudio, own);
    // Exactly the two files remain, so the take left no temporary file behind.
    EXPECT_EQ(QDir(recording(QStringLiteral("custom1"), QString())).entryList(QDir::Files),
              (QStringList { "p1.mp3", "p2.mp3" }));
}

// A new recording is the word's only once it is saved: dropping the entry gives the word back the
// recording it had, also after several takes.
TEST_F(ManageWordsTest, DroppedEntryGivesTheWordBackItsEarlierRecording)
{
    SKIP_WITHOUT_SOUND_SERVER();
    session.micDevice = SoundServer::inputIndex("sine");
    const QString own = recording(QStringLiteral("custom1"), QStringLiteral("p1.mp3"));
    TestFiles::write(own, "old recording");
    addWord(QStringLiteral("custom1"), QStringLiteral("uno"), QStringLiteral("one"), own);
    addWord(QStringLiteral("custom1"), QStringLiteral("dos"), QStringLiteral("two"));
    open(Custom1);
    // Reads the folder listing again at each call, so each check sees the state at that moment.
    const auto folderFiles = [&] {
        return QDir(recording(QStringLiteral("custom1"), QString())).entryList(QDir::Files);
    };

    // Abort after two takes.
    clickWord(QStringLiteral("uno"));
    // Two takes, then Abort. p1.mp3 keeps its text, and no extra file from the takes stays in the
    // folder.
    recordFor(*window, 300);
    recordFor(*window, 300);
    click(QStringLiteral("cmdAbort"));
    EXPECT_EQ(TestFiles::read(own), QByteArray("old recording"));
    EXPECT_EQ(folderFiles(), QStringList { "p1.mp3" });

    // A filter drops the entry as well.
    clickWord(QStringLiteral("uno"));
    recordFor(*window, 300);
    // Index -1 types into the find box. Running the filter while the take is unsaved drops the
    // entry, and the old file must survive this as well.
    type(-1, QStringLiteral("o"));
    click(QStringLiteral("cmdFind"));
    EXPECT_EQ(TestFiles::read(own), QByteArray("old recording"));

    // Saved, the new recording replaces the old one for good.
    clickWord(QStringLiteral("uno"));
    // Only the Save after two takes replaces p1.mp3. It now decodes and is still the folder's only
    // file.
    recordFor(*window, 300);
    recordFor(*window, 300);
    click(QStringLiteral("cmdSave"));
    EXPECT_TRUE(TestSounds::decode(own).opened);
    EXPECT_EQ(folderFiles(), QStringList { "p1.mp3" });
    EXPECT_EQ(word(QStringLiteral("custom1"), QStringLiteral("uno"))->primAudio, own);
}

// A deleted word's recording that its hot-list copy still plays is not overwritten by the new
// word that takes over the deleted word's audio number.
TEST_F(ManageWordsTest, NewWordRecordsPastTheFileAHotListCopyPlays)
{
    // p1.mp3 is only referenced by a hot-list copy, and custom1 holds no word. The new word
    // therefore gets audio number 1 but must not write over the copied file.
    SKIP_WITHOUT_SOUND_SERVER();
    session.micDevice = SoundServer::inputIndex("sine");
    const QString copied = recording(QStringLiteral("custom1"), QStringLiteral("p1.mp3"));
    TestFiles::write(copied, "deleted word's recording");
    writeHotListCopy(QStringLiteral("uno"), QStringLiteral("one"), copied);
    open(Custom1);
    click(QStringLiteral("cmdAddWord"));
    ASSERT_EQ(window->audioNumber(), 1);
    type(0, QStringLiteral("dos"));
    type(1, QStringLiteral("two"));
    recordFor(*window, 600);
    click(QStringLiteral("cmdSave"));

    EXPECT_EQ(TestFiles::read(copied), QByteArray("deleted word's recording"));
    const auto stored = word(QStringLiteral("custom1"), QStringLiteral("dos"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->audioNo, 1);
    EXPECT_TRUE(stored->primRecorded);
    // The stored path differs from p1.mp3 and decodes, so the take went to another file name under
    // the same audio number.
    EXPECT_NE(stored->primAudio, copied);
    EXPECT_TRUE(TestSounds::decode(stored->primAudio).opened);
}

TEST_F(ManageWordsTest, RecordingIsRefusedWithoutAWordTextsOrRoom)
{
    addWord(QStringLiteral("custom1"), QStringLiteral("uno"), QStringLiteral("one"));
    fx.writeCategory(Food, 1);
    open(Food);
    // A stock word of Food leaves Record off. The two detail-row checks give the row visibility
    // for that word.
    clickWord(QStringLiteral("p2-1"));
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdRecord"))->isEnabled())
        << "a stock word keeps its stock audio";
    EXPECT_TRUE(control<QTableWidget>(QStringLiteral("flx2"))->isRowHidden(7));
    EXPECT_FALSE(control<QTableWidget>(QStringLiteral("flx2"))->isRowHidden(9));

    choose(Custom1);
    // Each case sets up one refusal; the loop then forces Record on, clicks it, and compares the
    // dialog text and the title when one is given.
    struct Case
    {
        const char *what;
        std::function<void()> prepare;
        QString title, text;
    };
    const QList<Case> cases = {
        { "no word", [] {}, QStringLiteral("Record Word"), QStringLiteral("Please select a word") },
        { "no primary text",
          [this] {
              click(QStringLiteral("cmdAddWord"));
              type(1, QStringLiteral("dos"));
          },
          QStringLiteral("Record Word"),
          QStringLiteral("Please enter a word in the English box.") },
        { "no secondary text",
          [this] {
              clickWord(QStringLiteral("uno"));
              // Passing true makes type replace the box's text, which here leaves the secondary
              // text empty.
              type(1, QString(), true);
          },
          QStringLiteral("Record Word"),
          QStringLiteral("Please enter a word in the Spanish box.") },
        { "too little room",
          [this] {
              // One byte under 10 * 1024 * 1024 free. Only the text is checked for this case,
              // because its title is empty.
              freeBytes = 10 * 1024 * 1024 - 1;
              clickWord(QStringLiteral("uno"));
          },
          QString(), QStringLiteral("Not enough disk space to record") },
    };
    for (const Case &c : cases) {
        c.prepare();
        // The pending-change state after prepare is saved, so the test can show that a refused
        // start leaves it as it was.
        const bool pendingBefore = window->changesPending();
        fx.dialogs.shown.clear();
        // Record is switched on by hand, so the click reaches the window's own checks even where
        // the window keeps the button off.
        window->findChild<QPushButton *>(QStringLiteral("cmdRecord"))->setEnabled(true);
        click(QStringLiteral("cmdRecord"));
        EXPECT_FALSE(window->isRecording()) << c.what;
        ASSERT_FALSE(fx.dialogs.shown.isEmpty()) << c.what;
        EXPECT_EQ(fx.dialogs.shown.last().text, c.text) << c.what;
        if (!c.title.isEmpty()) {
            EXPECT_EQ(fx.dialogs.shown.last().title, c.title) << c.what;
        }
        EXPECT_EQ(window->changesPending(), pendingBefore) << c.what;
        EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdStop"))->isEnabled()) << c.what;
        // Cases that opened an entry are aborted, so the next case starts with no entry open.
        if (control<QPushButton>(QStringLiteral("cmdAbort"))->isEnabled())
            click(QStringLiteral("cmdAbort"));
    }
    // No refused start creates the custom1 recordings folder.
    EXPECT_FALSE(QDir(recording(QStringLiteral("custom1"), QString())).exists());
    EXPECT_TRUE(control<QTableView>(QStringLiteral("flx1"))->isEnabled());
}

// Runs where no sound server answers, so that the recorder finds no input (see ui.cmake).
TEST_F(ManageWordsTest, NoSoundServerRecordingThatFailsKeepsThePreviousAudio)
{
    // Where a server answers, an input would be found and recording would start, so this case
    // cannot arise.
    if (SoundServer::answers())
        GTEST_SKIP() << "needs a machine without sound inputs";
    const QString own = recording(QStringLiteral("custom1"), QStringLiteral("s1.mp3"));
    TestFiles::write(own, "the word's recording");
    // The primary path is left empty and s1.mp3 is given as the secondary recording.
    addWord(QStringLiteral("custom1"), QStringLiteral("uno"), QStringLiteral("one"), {}, own);
    open(Custom1);
    clickWord(QStringLiteral("uno"));
    control<QRadioButton>(QStringLiteral("optWhatLanguage_1"))->click();
    click(QStringLiteral("cmdRecord"));
    // The refused start shows an "Unable to record" message. The file, pending state, grid, play
    // button and detail row 8 all stay as they were.
    EXPECT_FALSE(window->isRecording());
    EXPECT_TRUE(shownTexts().last().startsWith(QStringLiteral("Unable to record")))
        << shownTexts().join('|').toStdString();
    EXPECT_EQ(TestFiles::read(own), QByteArray("the word's recording"));
    EXPECT_FALSE(window->changesPending());
    EXPECT_TRUE(control<QTableView>(QStringLiteral("flx1"))->isEnabled());
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdPlay_1"))->isEnabled());
    EXPECT_EQ(control<QTableWidget>(QStringLiteral("flx2"))->item(8, 1)->text(),
              QStringLiteral("Yes"));
    EXPECT_EQ(QDir(recording(QStringLiteral("custom1"), QString())).entryList(QDir::Files),
              QStringList { "s1.mp3" });
}

TEST_F(ManageWordsTest, PlayButtonsPlayTheWordsAudioOrSayItIsCorrupt)
{
    const QString primary = recording(QStringLiteral("custom1"), QStringLiteral("p1.mp3"));
    TestFiles::write(primary, "sound");
    addWord(QStringLiteral("custom1"), QStringLiteral("uno"), QStringLiteral("one"), primary,
            recording(QStringLiteral("custom1"), QStringLiteral("s1.mp3")));
    // dos has no recordings, and uno's s1.mp3 is never written to disk.
    addWord(QStringLiteral("custom1"), QStringLiteral("dos"), QStringLiteral("two"));
    open(Custom1);
    // Nothing recorded: the synthetic voice says the word, and the window says so.
    clickWord(QStringLiteral("dos"));
    EXPECT_EQ(control<QTableWidget>(QStringLiteral("flx2"))->item(7, 1)->text(),
              QStringLiteral("No"));
    const auto *spokenNote = control<QLabel>(QStringLiteral("lblSpoken"));
    EXPECT_FALSE(spokenNote->isHidden());
    EXPECT_EQ(spokenNote->text(),
              QStringLiteral("no recording \u2014 spoken by the synthetic "
                             "voice; record your own to replace it"));
    ASSERT_TRUE(control<QPushButton>(QStringLiteral("cmdPlay_0"))->isEnabled());
    EXPECT_EQ(control<QPushButton>(QStringLiteral("cmdPlay_0"))->toolTip(),
              QStringLiteral("Synthetic voice"));
    click(QStringLiteral("cmdPlay_0"));
    // The source played for a spoken word is a speech request that fromSource parses back, and its
    // text must be the primary word.
    const auto spoken = SpeechRequest::fromSource(audio->played(AudioChannel::Polled).value(0));
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->text, QStringLiteral("dos"));

    // A recording wins.
    clickWord(QStringLiteral("uno"));
    // uno has p1.mp3, so the play button plays that file instead of the voice, and the tool tip is
    // empty.
    click(QStringLiteral("cmdPlay_0"));
    EXPECT_EQ(audio->played(AudioChannel::Polled).last(), primary);
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdRecord"))->isEnabled());
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdPlay_0"))->toolTip().isEmpty());

    // Without the voice a word with nothing recorded has nothing to play.
    WordVoice::save(session, { false, 175, 50 });
    clickWord(QStringLiteral("dos"));
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdPlay_0"))->isEnabled())
        << "nothing recorded";
    EXPECT_TRUE(spokenNote->isHidden());

    clickWord(QStringLiteral("uno"));
    fx.dialogs.shown.clear();
    // s1.mp3 is stored as the secondary audio, but the file was never written, so the window
    // reports a corrupt file in a single warning dialog.
    click(QStringLiteral("cmdPlay_1")); // recorded, but the file is gone
    ASSERT_EQ(fx.dialogs.shown.size(), 1);
    EXPECT_EQ(fx.dialogs.shown.last().text,
              QStringLiteral("Audio file is corrupt. Unable to play\nError 30"));
    EXPECT_EQ(fx.dialogs.shown.last().icon, MessageIcon::Warning);
}

TEST_F(ManageWordsTest, WithoutASoundDeviceAPanelTakesTheRecordingAreasPlace)
{
    // With soundOutput false, the recording, play and level frames are hidden and the
    // no-sound-card panel is shown instead.
    soundOutput = false;
    open(Custom1);
    EXPECT_TRUE(control<QWidget>(QStringLiteral("fraRecord"))->isHidden());
    EXPECT_TRUE(control<QWidget>(QStringLiteral("fraPlay"))->isHidden());
    EXPECT_TRUE(control<QWidget>(QStringLiteral("fraLevels"))->isHidden());
    EXPECT_FALSE(control<QWidget>(QStringLiteral("fraNoSoundCard"))->isHidden());
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblNoSoundCard"))->text(),
              QStringLiteral("No sound card was found"));
    // The mixer message does not appear, because without a sound device the sliders are not set up
    // at all.
    EXPECT_FALSE(shownTexts().contains(QStringLiteral("No Mixer Found!")))
        << "the sliders are not set up";
}

TEST(LevelSlidersTest, KnobPlacesAndLevels)
{
    // Track 16 … 116 (100 px), knob 12 px high, range 0 … 65536: scale 655.36.
    const double scale = 655.36;
    struct Case
    {
        double level;
        int top;
    };
    for (const Case &c : { Case { 0, 110 }, Case { 65536, 10 }, Case { 32768, 60 } }) {
        // knobTop is bottom minus level / scale minus half. For example, 32768 / 655.36 = 50, and
        // 116 - 50 - 6 = 60.
        EXPECT_EQ(LevelSliders::knobTop(c.level, scale, 116, 6), c.top) << c.level;
        // levelAt reverses the mapping: (16 + 100 - 60 - 6) × 655.36 = 32768. The tolerance of one
        // scale step allows for one pixel of rounding.
        EXPECT_NEAR(LevelSliders::levelAt(c.top, scale, 16, 100, 6), c.level, scale) << c.level;
    }
    // A scale that rounds to 0 leaves the knob where it is.
    EXPECT_FALSE(LevelSliders::knobTop(10, 0.4, 116, 6));
}

// Every mark of the three scales can be read wherever the knobs stand, and each slider says
// what it sets.
TEST_F(ManageWordsTest, LevelScalesAndCaptionsAreWholeAndUncovered)
{
    SKIP_WITHOUT_SOUND_SERVER();
    // Pointing the mixer at the live server makes the window build the sliders and their scale
    // marks.
    mixerServer = SoundServer::address();
    open();
    ASSERT_TRUE(control<QLabel>(QStringLiteral("Label2_0_10"))) << "the scale marks are set up";
    // An empty list from faults is the pass condition for every mark at the knobs' current
    // positions.
    EXPECT_EQ(LevelScale::faults(window.get()), QStringList());
    EXPECT_EQ(LevelScale::captions(window.get()),
              (QStringList { "Output", "Microphone", "Playback" }));
}

TEST_F(ManageWordsTest, KnobDraggedAboveItsTrackStaysAtTheLastAllowedPlace)
{
    SKIP_WITHOUT_SOUND_SERVER();
    mixerServer = SoundServer::address();
    // A playback level of 0, set before opening, puts knob 2 at the bottom of its track.
    ownPlayer.setPlaybackLevel(0);
    open();
    auto *knob = control<VolumeKnob>(QStringLiteral("picWave_2"));
    auto *track = control<QWidget>(QStringLiteral("Label1_2"));
    // The knob's centre sits on the level line, so its y is that line minus half the knob's
    // height.
    const int half = knob->height() / 2;
    const int bottom = track->y() + track->height();
    EXPECT_EQ(knob->y(), bottom - half) << "level 0 sits at the bottom";

    // Presses at the knob's centre and moves dy pixels without releasing. Each call starts from
    // the knob's current position.
    auto drag = [&](int dy) {
        const QPointF inside(knob->width() / 2.0, half);
        QMouseEvent press(QEvent::MouseButtonPress, inside, knob->mapToGlobal(inside),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(knob, &press);
        const QPointF to(inside.x(), inside.y() + dy);
        QMouseEvent move(QEvent::MouseMove, to, knob->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(knob, &move);
    };
    // Moving up half the track puts the knob at mid-track and the level near 32768, within 700.
    drag(-track->height() / 2);
    const int middle = knob->y();
    EXPECT_EQ(middle, bottom - half - track->height() / 2);
    EXPECT_NEAR(double(ownPlayer.playbackLevel()), 32768.0, 700.0);

    // A move past the top is ignored as a whole: the knob stays at middle instead of stopping at
    // the top.
    drag(-track->height()); // beyond the top
    EXPECT_EQ(knob->y(), middle);
    // The distance from the current y to track->y() - half puts the centre exactly on the track's
    // top, which gives a level near 65536.
    drag(track->y() - half - knob->y()); // exactly to the top
    EXPECT_EQ(knob->y(), track->y() - half);
    EXPECT_NEAR(double(ownPlayer.playbackLevel()), 65536.0, 700.0);
}

} // namespace
