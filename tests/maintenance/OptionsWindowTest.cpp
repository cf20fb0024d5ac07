/*
 * Exercises the User Options window, opened from the main window's menu through
 * AppWindows::openOptions. The tests check that each tab's controls are stored in the session's
 * settings and shown again on reopening. OptionsFixture registers numbered texts for the window's
 * messages, writes two sounds into audio/sounds under the program parent and creates a language
 * list with one language. Its helpers read back the pair's Testing subsection, the user's
 * General\Sounds section, the pair section and labels of the main window. The close button
 * inWindow clicks matters, because a tab's Close keeps only that tab's values.
 */
#include "app/AppWindows.h"
#include "app/MenuFixture.h"
#include "audio/ScriptedAudioBackend.h"
#include "audio/SpeechSynthesizer.h"
#include "core/LanguageList.h"
#include "core/SystemRecord.h"
#include "core/dbf/Table.h"
#include "maintenance/ModalWindow.h"
#include "maintenance/ui/frmOptionsUser.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The main window with User Options as the program opens it, a sounds folder with two sounds
// and the installation's language list.
struct OptionsFixture : MenuFixture
{
    OptionsFixture()
    {
        closer.reset(); // the test drives the modal window itself
        // Each text carries its number, so a message taken from the wrong number shows up in a
        // failed comparison.
        ui.setTexts({ { 566, QStringLiteral("None") },
                      { 439, QStringLiteral("t439 no sound chosen") },
                      { 259, QStringLiteral("t259 sound file missing") },
                      { 513, QStringLiteral("t513 import title") },
                      { 516, QStringLiteral("t516 import") },
                      { 517, QStringLiteral("t517 notice") },
                      { 518, QStringLiteral("t518 replace?") },
                      { 519, QStringLiteral("t519 not imported") },
                      { 177, QStringLiteral("No sound card was found") } });
        // Only Bell and Till exist as sounds, so default choices that name other sounds have no
        // file. The checks on cmbSounds_1 and EndOfRound rely on that.
        for (const char *name : { "Bell.mp3", "Till.wav" })
            TestFiles::write(sounds(QString::fromLatin1(name)), "sound");
        // The language list gets a single row whose field 1 is "Spanish".
        dbf::Table adla
            = dbf::Table::create(session.programFolder + QStringLiteral("/ads/adla.dbf"),
                                 LanguageList::layout(), session.databaseKey);
        adla.appendStart();
        adla.field(1).assign(QStringLiteral("Spanish"));
        adla.append();
    }

    QString sounds(const QString &name) const
    {
        return session.programParent + QStringLiteral("/audio/sounds/") + name;
    }
    MenuWindows windows()
    {
        MenuWindows registry;
        registry.set(MenuWindow::Options,
                     [this](FrmMenu &main) { AppWindows::openOptions(session, dialogs, main); });
        return registry;
    }
    // Defaults to the Misc tab's close. Tests that work on another tab pass that tab's own close
    // button.
    void inWindow(const std::function<void(frmOptionsUser &)> &steps,
                  const char *closeButton = "cmdCloseMisc")
    {
        inModalWindow<frmOptionsUser>(
            [this] { control<QAction>(QStringLiteral("mnuOptions"))->trigger(); }, steps,
            [closeButton](frmOptionsUser &w) { child<QPushButton>(w, closeButton)->click(); });
    }
    // Reads the pair's Testing subsection, which holds the shuffle and show-choices settings.
    QString testing(const char *key) const
    {
        return session.setting(session.pairSubSection(QStringLiteral("Testing")),
                               QString::fromLatin1(key));
    }
    // Reads the user's General\Sounds section, with one key per sound event.
    QString sound(const char *key) const
    {
        return session.setting(session.userSection(QStringLiteral("General\\Sounds")),
                               QString::fromLatin1(key));
    }
    QString pair(const char *key) const
    {
        return session.setting(session.pairSection, QString::fromLatin1(key));
    }
    QString mainLabel(const char *name) const
    {
        return control<QLabel>(QString::fromLatin1(name))->text();
    }
};

QComboBox *combo(QWidget &w, const char *name)
{
    return child<QComboBox>(w, name);
}
QCheckBox *box(QWidget &w, const char *name)
{
    return child<QCheckBox>(w, name);
}

} // namespace

// Checks the defaults, changes one control of each kind, and reopens the window to find every
// change shown again. Some changes are stored at once, before any close: the shuffle label,
// TkPracticeTime and the update interval.
TEST(OptionsWindow, EveryOptionIsKeptAndShownOnReopening)
{
    ScopedAudioBackend audio;
    OptionsFixture f;
    f.show(f.windows());
    ASSERT_EQ(f.mainLabel("lblShuffle"), QStringLiteral("Off"));

    f.inWindow([&](frmOptionsUser &w) {
        // The defaults.
        EXPECT_TRUE(child<QRadioButton>(w, "optChoices_0")->isChecked());
        // The time combo is enabled only while the third choices option is selected.
        EXPECT_FALSE(combo(w, "cmbTime")->isEnabled());
        EXPECT_EQ(combo(w, "cmbTime")->currentText(), QStringLiteral("3"));
        EXPECT_EQ(combo(w, "cmbSounds_0")->currentText(), QStringLiteral("Till"));
        EXPECT_EQ(combo(w, "cmbSounds_1")->currentIndex(), -1); // "Gasp" has no file
        EXPECT_EQ(combo(w, "cmbUpdates")->currentText(), QStringLiteral("7"));

        box(w, "chkAutoShuffle")->click();
        EXPECT_EQ(f.mainLabel("lblShuffle"), QStringLiteral("On")); // at once
        child<QRadioButton>(w, "optChoices_2")->click();
        EXPECT_TRUE(combo(w, "cmbTime")->isEnabled());
        combo(w, "cmbTime")->setCurrentText(QStringLiteral("7"));
        EXPECT_FALSE(box(w, "chkShowTips")->isChecked()); // the fixture keeps tips away
        box(w, "chkShowTips")->click();
        box(w, "chkRemoveWord")->click();
        combo(w, "cmbSounds_0")->setCurrentIndex(0); // None
        combo(w, "cmbSounds_1")->setCurrentText(QStringLiteral("Bell"));
        // The minutes list starts at 0, so index 45 shows and stores "45".
        combo(w, "cmbMinutes")->setCurrentIndex(45);
        EXPECT_EQ(f.pair("TkPracticeTime"), QStringLiteral("45")); // at once
        // Choosing Never stores the interval and also turns Updates to "0".
        combo(w, "cmbUpdates")->setCurrentText(QStringLiteral("Never"));
        EXPECT_EQ(f.session.machineValue(QStringLiteral("English\\UpdateInterval")),
                  QStringLiteral("Never"));
        EXPECT_EQ(f.session.machineValue(QStringLiteral("English\\Updates")), QStringLiteral("0"));
    });
    EXPECT_EQ(f.testing("AutoShuffle"), QStringLiteral("1"));
    EXPECT_EQ(f.testing("ShowChoices"), QStringLiteral("2"));
    EXPECT_EQ(f.testing("ShowChoicesTime"), QStringLiteral("7"));
    EXPECT_EQ(f.ui.generalSetting(QStringLiteral("ShowTips")), QStringLiteral("1"));
    EXPECT_EQ(f.ui.generalSetting(QStringLiteral("RemoveWord")), QStringLiteral("0"));
    EXPECT_EQ(f.sound("Correct"), QStringLiteral("None"));
    EXPECT_EQ(f.sound("Incorrect"), QStringLiteral("Bell"));
    // The third sound had no matching file, so it is stored as an empty value, not a name.
    EXPECT_EQ(f.sound("EndOfRound"), QString()); // "Gong" has no file: stored empty
    // Opening through the menu records "options" as where the window was opened from.
    EXPECT_EQ(f.session.openedFrom, QStringLiteral("options"));

    f.inWindow([&](frmOptionsUser &w) {
        EXPECT_TRUE(box(w, "chkAutoShuffle")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(w, "optChoices_2")->isChecked());
        EXPECT_EQ(combo(w, "cmbTime")->currentText(), QStringLiteral("7"));
        EXPECT_TRUE(box(w, "chkShowTips")->isChecked());
        EXPECT_FALSE(box(w, "chkRemoveWord")->isChecked());
        EXPECT_EQ(combo(w, "cmbSounds_0")->currentIndex(), 0);
        EXPECT_EQ(combo(w, "cmbSounds_1")->currentText(), QStringLiteral("Bell"));
        EXPECT_EQ(combo(w, "cmbMinutes")->currentText(), QStringLiteral("45"));
        EXPECT_EQ(combo(w, "cmbUpdates")->currentText(), QStringLiteral("Never"));
    });
}

// Changes are made on several tabs while the timekeeping tab (index 2) is current. Closing keeps
// only the timekeeping values: TkEnabled, the minutes and the main window's Today label. The
// shuffle and sound changes are lost.
TEST(OptionsWindow, TimekeepingCloseKeepsOnlyItsOwnValues)
{
    ScopedAudioBackend audio;
    OptionsFixture f;
    f.show(f.windows());
    ASSERT_EQ(f.mainLabel("lblToday"), QStringLiteral("Disabled"));
    f.inWindow(
        [&](frmOptionsUser &w) {
            child<QTabWidget>(w, "uniTab1")->setCurrentIndex(2);
            box(w, "chkAutoShuffle")->click();
            combo(w, "cmbSounds_0")->setCurrentText(QStringLiteral("Bell"));
            box(w, "chkTKEnabled")->setChecked(true);
            combo(w, "cmbMinutes")->setCurrentIndex(20);
            // The window is already hidden after close(), so inModalWindow skips the cmdCloseTK
            // step passed below.
            w.close(); // the title bar's close acts as the tab's Close
            EXPECT_FALSE(w.isVisible());
        },
        "cmdCloseTK");
    EXPECT_EQ(f.pair("TkEnabled"), QStringLiteral("1"));
    EXPECT_EQ(f.pair("TkPracticeTime"), QStringLiteral("20"));
    EXPECT_TRUE(f.session.timeKeepingOn);
    EXPECT_NE(f.mainLabel("lblToday"), QStringLiteral("Disabled"));
    EXPECT_TRUE(f.testing("AutoShuffle").isEmpty());
    EXPECT_TRUE(f.sound("Correct").isEmpty());
    EXPECT_EQ(f.mainLabel("lblShuffle"), QStringLiteral("Off"));

    f.inWindow(
        [&](frmOptionsUser &w) {
            child<QTabWidget>(w, "uniTab1")->setCurrentIndex(2);
            // Switching timekeeping off and closing stores 0 and restores the main window's
            // "Disabled" label.
            box(w, "chkTKEnabled")->setChecked(false);
            child<QPushButton>(w, "cmdCloseTK")->click();
        },
        "cmdCloseTK");
    EXPECT_EQ(f.pair("TkEnabled"), QStringLiteral("0"));
    EXPECT_FALSE(f.session.timeKeepingOn);
    EXPECT_EQ(f.mainLabel("lblToday"), QStringLiteral("Disabled"));

    // Escape on another tab is that tab's Close.
    f.inWindow([&](frmOptionsUser &w) {
        box(w, "chkAutoShuffle")->click();
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(f.testing("AutoShuffle"), QStringLiteral("1"));
}

// Play is disabled for None, and plays the chosen sound's full path on the Quick channel. Each
// import first takes its file from a queued path answer. A name already in the sounds folder asks
// to replace it. A new name is copied, added to every sound combo and announced once.
TEST(OptionsWindow, SoundsPlayAndImport)
{
    ScopedAudioBackend audio;
    OptionsFixture f;
    f.show(f.windows());
    const QString outside = f.ui.dir.file(QStringLiteral("mine/Chime.wav"));
    TestFiles::write(outside, "chime");
    TestFiles::write(f.ui.dir.file(QStringLiteral("mine/Bell.mp3")), "other bell");

    f.inWindow([&](frmOptionsUser &w) {
        QComboBox *correct = combo(w, "cmbSounds_0");
        correct->setCurrentIndex(0);
        EXPECT_FALSE(child<QPushButton>(w, "cmdPlay")->isEnabled());
        correct->setCurrentText(QStringLiteral("Bell"));
        ASSERT_TRUE(child<QPushButton>(w, "cmdPlay")->isEnabled());
        child<QPushButton>(w, "cmdPlay")->click();
        EXPECT_EQ(audio->played(AudioChannel::Quick), QStringList({ f.sounds("Bell.mp3") }));

        // A sound of the same name: answered No, nothing is copied.
        f.dialogs.pathAnswers.enqueue(f.ui.dir.file(QStringLiteral("mine/Bell.mp3")));
        f.dialogs.boxAnswers.enqueue(DialogResult::No);
        child<QPushButton>(w, "cmdImport")->click();
        EXPECT_EQ(f.dialogs.texts().last(), QStringLiteral("t519 not imported"));
        EXPECT_EQ(TestFiles::read(f.sounds("Bell.mp3")), "sound");

        // A new sound: copied, listed in every combo, the notice shown once.
        f.dialogs.pathAnswers.enqueue(outside);
        child<QPushButton>(w, "cmdImport")->click();
        EXPECT_EQ(TestFiles::read(f.sounds("Chime.wav")), "chime");
        EXPECT_EQ(f.dialogs.texts().last(), QStringLiteral("t516 import\nt517 notice"));
        for (const char *name : { "cmbSounds_0", "cmbSounds_3" })
            EXPECT_GE(combo(w, name)->findText(QStringLiteral("Chime")), 1) << name;
        EXPECT_EQ(correct->currentText(), QStringLiteral("Bell")); // the choice stays
        // The second same-name import, answered Yes, shows only the file chooser and the question.
        // The notice is not repeated, and the installed Bell now has the other file's contents.
        const int shown = int(f.dialogs.shown.size());
        f.dialogs.pathAnswers.enqueue(f.ui.dir.file(QStringLiteral("mine/Bell.mp3")));
        f.dialogs.boxAnswers.enqueue(DialogResult::Yes);
        child<QPushButton>(w, "cmdImport")->click();
        EXPECT_EQ(f.dialogs.shown.size(), shown + 2) // the file chooser and the question only
            << f.dialogs.texts().join('|').toStdString();
        EXPECT_EQ(TestFiles::read(f.sounds("Bell.mp3")), "other bell");

        // A name that would lead out of the sounds folder is refused; nothing is written.
        const QString hostile = f.ui.dir.file(QStringLiteral("mine/..\\..\\..\\x.mp3"));
        TestFiles::write(hostile, "hostile");
        const QString reached = QDir::cleanPath(f.sounds(QStringLiteral("../../../x.mp3")));
        f.dialogs.pathAnswers.enqueue(hostile);
        child<QPushButton>(w, "cmdImport")->click();
        EXPECT_TRUE(f.dialogs.texts().last().contains(QStringLiteral("cannot be imported")))
            << f.dialogs.texts().last().toStdString();
        EXPECT_FALSE(QFileInfo::exists(reached)) << reached.toStdString();
        EXPECT_EQ(combo(w, "cmbSounds_0")->findText(QStringLiteral("..\\..\\..\\x")), -1);

        // The chosen sound's file gone: the player is not asked.
        QFile::remove(f.sounds("Bell.mp3"));
        child<QPushButton>(w, "cmdPlay")->click();
        EXPECT_EQ(f.dialogs.texts().last(), QStringLiteral("t259 sound file missing"));
    });
    // After any successful import, the pair section records ImportFile as "True".
    EXPECT_EQ(f.pair("ImportFile"), QStringLiteral("True"));
}

// Speech is on by default with rate 175 and pitch 50, and there is one voice combo per language of
// the pair. Each combo entry carries a voice id as its data, and the Test button speaks with the
// chosen voice, rate and pitch. The tested request is decoded from the Quick channel's first
// played source.
TEST(OptionsWindow, SpeechTabKeepsThePairsVoiceSettingsAndTestsTheVoice)
{
    ScopedAudioBackend audio;
    OptionsFixture f;
    f.show(f.windows());
    f.inWindow(
        [&](frmOptionsUser &w) {
            EXPECT_TRUE(box(w, "chkSpeak")->isChecked()); // on by default
            EXPECT_EQ(child<QSpinBox>(w, "spnRate")->value(), 175);
            EXPECT_EQ(child<QSpinBox>(w, "spnPitch")->value(), 50);
            // One voice for each language of the pair, the table's voice first.
            EXPECT_EQ(child<QLabel>(w, "lblVoice_0")->text(), QStringLiteral("English:"));
            EXPECT_EQ(child<QLabel>(w, "lblVoice_1")->text(), QStringLiteral("Spanish:"));
            QComboBox *spanish = combo(w, "cmbVoice_1");
            EXPECT_TRUE(spanish->itemText(0).startsWith(QStringLiteral("Automatic (Spanish")))
                << spanish->itemText(0).toStdString();

            box(w, "chkSpeak")->setChecked(false);
            child<QSpinBox>(w, "spnRate")->setValue(220);
            child<QSpinBox>(w, "spnPitch")->setValue(60);
            const int latin = spanish->findData(QStringLiteral("roa/es-419"));
            ASSERT_GT(latin, 0);
            spanish->setCurrentIndex(latin);
            child<QPushButton>(w, "cmdTestVoice")->click();
            const auto tested
                = SpeechRequest::fromSource(audio->played(AudioChannel::Quick).value(0));
            ASSERT_TRUE(tested);
            EXPECT_EQ(tested->voice, QStringLiteral("roa/es-419"));
            EXPECT_EQ(tested->rate, 220);
            EXPECT_EQ(tested->pitch, 60);
        },
        "cmdCloseSpeech");
    EXPECT_EQ(f.pair("SpeakWords"), QStringLiteral("0"));
    EXPECT_EQ(f.pair("SpeechRate"), QStringLiteral("220"));
    EXPECT_EQ(f.pair("SpeechPitch"), QStringLiteral("60"));
    EXPECT_EQ(f.pair("SpeechVoiceSpanish"), QStringLiteral("roa/es-419"));

    // Reopening shows the stored values. Choosing entry 0, the table's automatic voice, stores an
    // empty voice setting.
    f.inWindow(
        [&](frmOptionsUser &w) {
            EXPECT_FALSE(box(w, "chkSpeak")->isChecked());
            EXPECT_EQ(child<QSpinBox>(w, "spnRate")->value(), 220);
            EXPECT_EQ(combo(w, "cmbVoice_1")->currentData().toString(),
                      QStringLiteral("roa/es-419"));
            // Back to the table's voice.
            combo(w, "cmbVoice_1")->setCurrentIndex(0);
        },
        "cmdCloseSpeech");
    EXPECT_EQ(f.pair("SpeechVoiceSpanish"), QString());
}

// Swapping the primary language updates both labels and the main window's language label at once.
// A confirmed reset empties the timekeeping table and turns timekeeping on.
TEST(OptionsWindow, LanguageDirectionAndTimekeepingReset)
{
    ScopedAudioBackend audio;
    OptionsFixture f;
    f.session.tkTablePath = f.session.userDataFolder + QStringLiteral("/tk.dbf");
    f.show(f.windows());
    ASSERT_EQ(f.mainLabel("lblLanguage"), QStringLiteral("English-Spanish"));

    f.inWindow([&](frmOptionsUser &w) {
        EXPECT_EQ(child<QLabel>(w, "lblPrimary")->text(), QStringLiteral("English"));
        child<QPushButton>(w, "cmdChangePrimary")->click();
        EXPECT_EQ(child<QLabel>(w, "lblPrimary")->text(), QStringLiteral("Spanish"));
        EXPECT_EQ(child<QLabel>(w, "lblSecondary")->text(), QStringLiteral("English"));
        EXPECT_EQ(f.mainLabel("lblLanguage"), QStringLiteral("Spanish-English"));

        f.dialogs.boxAnswers.enqueue(DialogResult::Yes);
        child<QPushButton>(w, "cmdReset")->click();
        EXPECT_EQ(f.dialogs.texts().last(), QStringLiteral("Reset Complete & Timekeeping Enabled"));
        EXPECT_TRUE(box(w, "chkTKEnabled")->isChecked());
        EXPECT_NE(f.mainLabel("lblToday"), QStringLiteral("Disabled"));
    });
    EXPECT_FALSE(f.session.primaryFirst);
    EXPECT_EQ(f.pair("PrimaryChanged"), QStringLiteral("1"));
    EXPECT_EQ(f.pair("TkEnabled"), QStringLiteral("1"));
    // The reset leaves the timekeeping table at tk.dbf with no records.
    EXPECT_EQ(dbf::Table(f.session.tkTablePath, dbf::OpenMode::ReadOnly, f.session.databaseKey)
                  .recordCount(),
              0);
}

// The window is built directly, without the menu. Its services report a sound device and two
// inputs, and ada.dbf starts with microphone 0. Opening from "printing" makes tab 4 current, which
// happens after show(), hence the wait.
TEST(OptionsWindow, MicrophoneChoiceAndTheTabOfThePrintWindows)
{
    ScopedAudioBackend audio;
    UiSession s;
    ScriptedDialogs dialogs;
    {
        dbf::Table ada
            = dbf::Table::create(s.session.programFolder + QStringLiteral("/ads/ada.dbf"),
                                 SystemRecord::layout(), s.session.databaseKey);
        ada.appendStart();
        ada.field(SystemRecord::MicDevice).assignNumber(0);
        ada.append();
    }
    frmOptionsUser::Services services;
    services.soundDevice = [] { return true; };
    services.inputNames = [] { return QStringList { "Built-in", "USB microphone" }; };
    s.session.openedFrom = QStringLiteral("printing");
    frmOptionsUser window(s.session, dialogs, services);
    window.show();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return child<QTabWidget>(window, "uniTab1")->currentIndex() == 4; }));
    EXPECT_TRUE(child<QLabel>(window, "lblNoSoundCard")->isHidden());
    QComboBox *devices = combo(window, "cmbDevices");
    // The device combo stays disabled until chkChange is ticked. Closing stores the chosen index 1
    // both in the session and in ada.dbf.
    EXPECT_FALSE(devices->isEnabled());
    box(window, "chkChange")->click();
    EXPECT_TRUE(devices->isEnabled());
    devices->setCurrentIndex(1);
    child<QPushButton>(window, "cmdCloseMisc")->click();
    EXPECT_EQ(s.session.micDevice, 1);
    dbf::Table ada(s.session.programFolder + QStringLiteral("/ads/ada.dbf"),
                   dbf::OpenMode::ReadOnly, s.session.databaseKey);
    ada.first();
    EXPECT_EQ(ada.field(SystemRecord::MicDevice).toInt(), 1);

    // No sound card: the label says so.
    services.soundDevice = [] { return false; };
    s.setTexts({ { 177, QStringLiteral("No sound card was found") } });
    frmOptionsUser without(s.session, dialogs, services);
    without.show();
    EXPECT_EQ(child<QLabel>(without, "lblNoSoundCard")->text(),
              QStringLiteral("No sound card was found"));
    EXPECT_FALSE(child<QLabel>(without, "lblNoSoundCard")->isHidden());
    EXPECT_EQ(combo(without, "cmbDevices")->count(), 0);
}
