/*
 * Widget tests for the Create MP3 window (frmCreateMP3), which joins stock word clips with pauses
 * into practice MP3 files. The fixture opens the window from the main menu and writes category
 * tables and tone clips as stock audio. A scripted audio backend, dialog answers and a replaceable
 * folder opener stand in for the parts that reach beyond the process. Tests pick a category, which
 * fills the word grid and range boxes, then run the build in the background and wait for it to
 * end. Results are checked as decoded frame counts, the files left behind, the messages shown and
 * the settings saved on close.
 */
#include "study/practice/frmCreateMP3.h"

#include "app/MenuFixture.h"
#include "audio/ScriptedAudioBackend.h"
#include "audio/TestSounds.h"
#include "audio/WordVoice.h"
#include "support/TestFiles.h"
#include "support/WindowChild.h"
#include "words/CategoryLayout.h"
#include "words/WordMedia.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace L = CategoryLayout;
using Side = WordMedia::Side;

namespace {

struct CreateMp3Test : ::testing::Test
{
    CreateMp3Test()
    {
        // The window looks up these texts by number, so the tests can compare its messages with
        // known wording.
        fx.ui.setTexts({ { 67, "Complete" },
                         { 177, "No sound card was found" },
                         { 222, "Please wait" },
                         { 536, "Low disk space" },
                         { 541, "Copies must be a number from 1 to 100" },
                         { 542, "Please choose a destination" } });
        // The window's folder opener is replaced so no real file browser opens. The replacement
        // records each folder and answers with folderOpens, letting a test make opening fail.
        frmCreateMP3::setFolderOpener([this](const QString &folder) {
            openedFolders << folder;
            return folderOpens;
        });
    }

    ~CreateMp3Test() override
    {
        delete window.data();
        // Resetting the hook to empty keeps the test's lambda, which captures this fixture, from
        // outliving it.
        frmCreateMP3::setFolderOpener({});
    }

    // Opens the window through the main window's Create MP3 button.
    frmCreateMP3 &open()
    {
        MenuWindows windows;
        windows.set(MenuWindow::CreateMp3,
                    [this](FrmMenu &menu) { window = frmCreateMP3::open(s, fx.dialogs, &menu); });
        fx.show(std::move(windows));
        // The main window's button hides the menu while the window is open, as the first test
        // checks.
        fx.control<QPushButton>("cmdManageMp3_0")->click();
        EXPECT_FALSE(window.isNull());
        return *window;
    }

    template<typename T> T *get(const QString &name) const { return child<T>(*window, name); }
    void click(const QString &name) const { get<QAbstractButton>(name)->click(); }
    // Chooses an entry as the learner does, so that the window hears of it.
    void pick(const QString &combo, int index) const
    {
        QComboBox *box = get<QComboBox>(combo);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    QString boxText(const QString &combo) const { return get<QComboBox>(combo)->currentText(); }

    QString stock(int n, Side side) const
    {
        const L::Category &food = *L::byTag(QStringLiteral("food"));
        return WordMedia::stockAudioPath(s, food.tag, food.audioPrefix, n, side);
    }
    void writeStockAudio(int count, double seconds = 0.2)
    {
        // Every word gets a primary and a secondary clip of `seconds` length as 44.1 kHz MP3, in
        // folders made as needed.
        for (int n = 1; n <= count; ++n)
            for (const Side side : { Side::Primary, Side::Secondary }) {
                QDir().mkpath(QFileInfo(stock(n, side)).path());
                TestSounds::writeTone(stock(n, side), seconds, TestSounds::Format::Mp3, 44100);
            }
    }

    void waitForBuild() const
    {
        // A build runs in the background; this waits up to a minute for isBuilding to turn false.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isBuilding(); }, 60000));
    }
    QStringList filesIn(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    MenuFixture fx;
    Session &s = fx.session;
    ScopedAudioBackend audio;
    QPointer<frmCreateMP3> window;
    QStringList openedFolders;
    bool folderOpens = true;
    QTemporaryDir out;
    // Categories are numbered from 1, so the category box shows this one at index food - 1.
    int food = L::byTag(QStringLiteral("food"))->index;
};

TEST_F(CreateMp3Test, FoodWordsOneToTwentyWithAThreeSecondPauseBecomeTwoCopies)
{
    fx.writeCategory(food, 30);
    writeStockAudio(20);
    open();
    EXPECT_FALSE(fx.menu->isVisible());
    get<QComboBox>("cmbCategories")->setCurrentIndex(food - 1);
    EXPECT_EQ(get<QLabel>("lblTotalWords")->text(), "30");
    EXPECT_EQ(boxText("cmbRange_0"), "1");
    // The range would span 50 words, but the category has only 30, so it ends at 30.
    EXPECT_EQ(boxText("cmbRange_1"), "30") << "fewer words than the 50 wanted: all of them";
    EXPECT_TRUE(get<QCheckBox>("chkAllWords")->isChecked());

    // Finishing at index 19, word 20, no longer covers all 30 words, so "all words" unchecks.
    pick("cmbRange_1", 19);
    EXPECT_FALSE(get<QCheckBox>("chkAllWords")->isChecked());
    // Index 2 of the pause box is a 3-second pause (saved as "3"), and index 1 of the copies box
    // is 2 copies.
    get<QComboBox>("cmbGap")->setCurrentIndex(2);
    get<QComboBox>("cmbCopies")->setCurrentIndex(1);
    EXPECT_EQ(get<QTableWidget>("flxWords")->rowCount(), 20);
    EXPECT_EQ(get<QTableWidget>("flxWords")->item(19, 0)->text(), "20");
    EXPECT_EQ(get<QTableWidget>("flxWords")->item(0, 1)->text(), "p2-1") << "primary first";

    fx.dialogs.pathAnswers << out.path();
    click("cmdBrowse");
    EXPECT_EQ(QDir::fromNativeSeparators(get<QLineEdit>("txtFileLocation")->text()), out.path());
    click("cmdCreate");
    EXPECT_TRUE(window->isBuilding());
    EXPECT_TRUE(get<QWidget>("cmdCancel")->isVisible());
    EXPECT_FALSE(get<QWidget>("cmdClose")->isEnabled());
    EXPECT_FALSE(get<QWidget>("fraOptions")->isEnabled());
    EXPECT_EQ(get<QLabel>("lblWait_0")->text(), "Please wait");
    waitForBuild();

    // Named after the category as the list shows it.
    const QString name = boxText("cmbCategories");
    EXPECT_EQ(name, "Food and Eating Out");
    EXPECT_EQ(filesIn(out.path()), (QStringList { name + "1.mp3", name + "2.mp3" }));
    EXPECT_EQ(TestFiles::read(out.filePath(name + "1.mp3")),
              TestFiles::read(out.filePath(name + "2.mp3")));
    // Each of the 20 words adds a 3-second pause and one further second, all silence at 44100 Hz:
    // 20 × 4 × 44100 = 3,528,000 frames. Both clips' decoded frames are added on top.
    qint64 expected = 20 * (3 + 1) * 44100;
    for (int n = 1; n <= 20; ++n)
        for (const Side side : { Side::Primary, Side::Secondary })
            expected += TestSounds::decode(stock(n, side)).frames;
    EXPECT_EQ(TestSounds::decode(out.filePath(name + "1.mp3")).frames, expected);
    EXPECT_EQ(get<QLabel>("lblWait_1")->text(), "Complete");
    EXPECT_EQ(get<QLabel>("lblWait_1")->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_TRUE(get<QWidget>("cmdClose")->isEnabled());
    ASSERT_EQ(fx.dialogs.shown.size(), 1) << fx.dialogs.texts().join('|').toStdString();
    // The only message was the destination folder dialog; the build itself showed none.
    EXPECT_EQ(fx.dialogs.shown.last().kind, "folder");
    EXPECT_EQ(fx.dialogs.shown.last().title, "Select a destination folder");

    click("cmdOpenFolder");
    EXPECT_EQ(openedFolders, QStringList { out.path() });
    // When opening fails, the window names the folder where the files are instead.
    folderOpens = false;
    click("cmdOpenFolder");
    ASSERT_EQ(fx.dialogs.shown.size(), 2);
    EXPECT_EQ(fx.dialogs.shown.last().text,
              "Unable to open folder. Your files can be found in "
                  + QDir::toNativeSeparators(out.path()));

    // Closing brings the menu back and saves the pause, copies, category index and destination.
    window->close();
    EXPECT_TRUE(fx.menu->isVisible());
    const QString section = s.pairSection + QStringLiteral("\\MP3");
    EXPECT_EQ(s.setting(section, "Gap"), "3");
    EXPECT_EQ(s.setting(section, "Copies"), "2");
    EXPECT_EQ(s.setting(section, "LastCategory"), QString::number(food - 1));
    EXPECT_EQ(QDir::fromNativeSeparators(s.setting(section, "FileLocation")), out.path());
}

// The menu entry, unlike the button, leaves the main window visible. A second trigger returns the
// window already open instead of making another. The window is top-level, titled "Create Practice
// MP3", and Escape closes and deletes it, which nulls the QPointer.
TEST_F(CreateMp3Test, MenuEntryKeepsTheMainWindowAndASecondOpeningRaisesTheFirst)
{
    fx.writeCategory(food, 3);
    MenuWindows windows;
    windows.set(MenuWindow::CreateMp3,
                [this](FrmMenu &menu) { window = frmCreateMP3::open(s, fx.dialogs, &menu); });
    FrmMenu &menu = fx.show(std::move(windows));
    QAction *entry = fx.control<QAction>("mnuMP3");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    ASSERT_FALSE(window.isNull());
    QPointer<frmCreateMP3> first = window;
    EXPECT_TRUE(menu.isVisible());
    entry->trigger();
    EXPECT_EQ(window.data(), first.data());
    EXPECT_EQ(menu.findChildren<frmCreateMP3 *>().size(), 1);
    // A window of its own with the window's name as its title; Escape closes it.
    EXPECT_EQ(window->windowTitle(), "Create Practice MP3");
    EXPECT_TRUE(window->isWindow());
    QTest::keyClick(window.data(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }));
}

TEST_F(CreateMp3Test, RangeCountsEligibleWordsAndAFinishBeforeTheStartIsRefused)
{
    // With three of twelve words banked, only nine are eligible. Start index 4 is word 5 and
    // finish index 6 is word 7. The first row, number 5, is the fifth eligible word, which is the
    // eighth written (3 banked + 5).
    fx.writeCategory(food, 12, 3); // the first three are banked
    open();
    get<QComboBox>("cmbCategories")->setCurrentIndex(food - 1);
    EXPECT_EQ(get<QLabel>("lblTotalWords")->text(), "9");
    pick("cmbRange_0", 4);
    pick("cmbRange_1", 6);
    EXPECT_EQ(get<QTableWidget>("flxWords")->item(0, 0)->text(), "5");
    EXPECT_EQ(get<QTableWidget>("flxWords")->item(0, 1)->text(), "p2-8") << "the fifth eligible";

    // Finish index 2 is word 3, before start 5. The choice is refused with a message, the boxes go
    // back to 5 and 7, and the plan keeps its 3 words.
    pick("cmbRange_1", 2);
    ASSERT_EQ(fx.dialogs.shown.size(), 1);
    EXPECT_EQ(fx.dialogs.shown.last().title, "Select Range");
    EXPECT_EQ(fx.dialogs.shown.last().text, "The finish word can not be before the start word");
    EXPECT_EQ(boxText("cmbRange_0"), "5");
    EXPECT_EQ(boxText("cmbRange_1"), "7");
    EXPECT_EQ(window->plan().words().size(), 3);

    // A change of pause keeps the range shown; banked words taken in start it again.
    get<QComboBox>("cmbGap")->setCurrentIndex(4);
    EXPECT_EQ(window->plan().words().first().number, 5);
    click("chkIncludeBanked");
    EXPECT_EQ(get<QLabel>("lblTotalWords")->text(), "12");
    EXPECT_EQ(boxText("cmbRange_0"), "1");
    EXPECT_EQ(window->plan().words().first().number, window->range().start);
    EXPECT_EQ(window->plan().words().size(), window->range().wanted());
}

TEST_F(CreateMp3Test, NoWordsAllBankedAndBadCopiesCannotBeBuilt)
{
    // One category is empty and the next has all 4 words banked. Each shows its label, with create
    // off, until banked words are included.
    fx.writeCategory(food, 0);
    fx.writeCategory(food + 1, 4, 4);
    open();
    get<QComboBox>("cmbCategories")->setCurrentIndex(food - 1);
    EXPECT_EQ(get<QLabel>("lblNoWords")->text(), "No Words");
    EXPECT_FALSE(get<QWidget>("cmdCreate")->isEnabled());
    EXPECT_FALSE(get<QWidget>("cmdPlay")->isEnabled());
    get<QComboBox>("cmbCategories")->setCurrentIndex(food);
    EXPECT_EQ(get<QLabel>("lblNoWords")->text(), "All Words Banked");
    EXPECT_FALSE(get<QWidget>("cmdCreate")->isEnabled());

    click("chkIncludeBanked");
    EXPECT_TRUE(get<QWidget>("cmdCreate")->isEnabled());
    // Copies that are not a number from 1 to 100 are refused before any build starts.
    get<QComboBox>("cmbCopies")->setEditText("abc");
    click("cmdCreate");
    ASSERT_EQ(fx.dialogs.shown.size(), 1);
    EXPECT_EQ(fx.dialogs.shown.last().text, "Copies must be a number from 1 to 100");
    EXPECT_FALSE(window->isBuilding());

    get<QComboBox>("cmbCopies")->setEditText("1");
    get<QLineEdit>("txtFileLocation")->setText("  ");
    click("cmdCreate");
    EXPECT_EQ(fx.dialogs.shown.last().text, "Please choose a destination");

    // A destination inside a file cannot be made.
    TestFiles::write(out.filePath("plain"), "a file");
    // A folder path under an ordinary file cannot be made, so create reports it in native
    // separators and does not build.
    const QString inside = out.filePath("plain/practice");
    get<QLineEdit>("txtFileLocation")->setText(inside);
    click("cmdCreate");
    EXPECT_EQ(fx.dialogs.shown.last().title, "Create MP3");
    EXPECT_EQ(fx.dialogs.shown.last().text,
              "The destination " + QDir::toNativeSeparators(inside) + " can not be found");
    EXPECT_FALSE(window->isBuilding());

    // A category whose table is missing.
    QFile::remove(fx.tablePath(food));
    get<QComboBox>("cmbCategories")->setCurrentIndex(food - 1);
    EXPECT_EQ(fx.dialogs.shown.last().title, "Error");
    EXPECT_EQ(fx.dialogs.shown.last().text,
              QDir::toNativeSeparators(fx.tablePath(food)) + " not found. Unable to continue");
    EXPECT_FALSE(get<QWidget>("cmdCreate")->isEnabled());
}

TEST_F(CreateMp3Test, WordsWithoutASoundAreNamedBeforeBuildingAndMayBeLeftOut)
{
    WordVoice::save(s, { false, 175, 50 }); // a missing clip stays missing
    fx.writeCategory(food, 4);
    writeStockAudio(4);
    QFile::remove(stock(2, Side::Secondary));
    QFile::remove(stock(4, Side::Secondary));
    // An older file with the default category name must survive a declined build and be replaced
    // by an accepted one, which needs the list's name to match it.
    const QString older = out.filePath(L::byTag("food")->defaultName + ".mp3");
    TestFiles::write(older, "older");
    open();
    get<QComboBox>("cmbCategories")->setCurrentIndex(food - 1);
    ASSERT_EQ(boxText("cmbCategories") + ".mp3", QFileInfo(older).fileName());
    get<QLineEdit>("txtFileLocation")->setText(out.path());
    // The question names the words whose secondary clip is missing, 2 and 4, by their secondary
    // text.
    const QString question
        = QStringLiteral("These words have no sound file:\n\n\"s%1-2\"\n\"s%1-4\"\n\n"
                         "Leave them out and create the practice MP3 of the other words?")
              .arg(food);

    // No: nothing is built.
    fx.dialogs.boxAnswers.enqueue(DialogResult::No);
    click("cmdCreate");
    ASSERT_EQ(fx.dialogs.shown.size(), 1);
    EXPECT_EQ(fx.dialogs.shown.last().text, question);
    EXPECT_FALSE(window->isBuilding());
    EXPECT_EQ(TestFiles::read(older), QByteArray("older"));

    // Yes: the other words are built; the grid still shows all four.
    fx.dialogs.boxAnswers.enqueue(DialogResult::Yes);
    click("cmdCreate");
    waitForBuild();
    EXPECT_EQ(fx.dialogs.shown.at(1).text, question);
    for (const auto &shown : fx.dialogs.shown)
        EXPECT_FALSE(shown.text.startsWith("Error 19")) << shown.text.toStdString();
    const TestSounds::Decoded made = TestSounds::decode(older);
    ASSERT_TRUE(made.opened) << fx.dialogs.texts().join('|').toStdString();
    // Two words: each 0.2 s, the pause, 0.2 s and one second.
    const double seconds = double(made.frames) / made.sampleRate;
    const double gap = boxText("cmbGap").toDouble();
    EXPECT_NEAR(seconds, 2 * (0.2 + gap + 0.2 + 1), 0.1);
    EXPECT_EQ(window->plan().words().size(), 4);
}

TEST_F(CreateMp3Test, AClipThatCannotBeReadFailsWithError19AndTheOlderFileStays)
{
    fx.writeCategory(food, 3);
    writeStockAudio(3);
    // A clip file that holds no sound makes the build fail with Error 19, naming that clip. The
    // older output is left untouched, with no partial file beside it, and the window returns to
    // its idle state.
    TestFiles::write(stock(2, Side::Secondary), "no sound at all");
    const QString older = out.filePath(L::byTag("food")->defaultName + ".mp3");
    TestFiles::write(older, "older");
    open();
    get<QComboBox>("cmbCategories")->setCurrentIndex(food - 1);
    get<QLineEdit>("txtFileLocation")->setText(out.path());
    click("cmdCreate");
    waitForBuild();
    EXPECT_EQ(fx.dialogs.shown.last().title, "Create MP3");
    EXPECT_EQ(fx.dialogs.shown.last().icon, MessageIcon::Critical);
    EXPECT_TRUE(fx.dialogs.shown.last().text.startsWith(
        "Error 19\n\nUnable to create file\n"
        + QDir::toNativeSeparators(stock(2, Side::Secondary))))
        << fx.dialogs.shown.last().text.toStdString();
    EXPECT_EQ(filesIn(out.path()), QStringList { QFileInfo(older).fileName() });
    EXPECT_EQ(TestFiles::read(older), QByteArray("older"));
    EXPECT_FALSE(get<QWidget>("fraBuild")->isVisible());
    EXPECT_TRUE(get<QWidget>("cmdCreate")->isEnabled());

    // Every word without a sound: nothing to ask, nothing built.
    for (int n = 1; n <= 3; ++n)
        QFile::remove(stock(n, Side::Secondary));
    const qsizetype shown = fx.dialogs.shown.size();
    click("cmdCreate");
    ASSERT_EQ(fx.dialogs.shown.size(), shown + 1);
    EXPECT_EQ(fx.dialogs.shown.last().text,
              "None of these words has a sound file. Unable to create file");
    EXPECT_FALSE(window->isBuilding());
}

// A missing primary clip is voiced by the synthetic voice in its place, then the remaining three
// clips play in order.
TEST_F(CreateMp3Test, PreviewSpeaksAMissingClipWithTheSyntheticVoice)
{
    fx.writeCategory(food, 2);
    writeStockAudio(2);
    QFile::remove(stock(1, Side::Primary));
    open();
    get<QComboBox>("cmbCategories")->setCurrentIndex(food - 1);
    click("cmdPlay");
    QTimer *timer = get<QTimer>("Timer1");
    // Invoking timeout directly steps the preview without waiting for the timer. The cap of 10
    // stops the loop if the timer never stops.
    for (int i = 0; i < 10 && timer->isActive(); ++i)
        QMetaObject::invokeMethod(timer, "timeout");
    const QStringList played = audio->played(AudioChannel::Polled);
    ASSERT_EQ(played.size(), 4);
    EXPECT_TRUE(WordVoice::isSpoken(played.first())) << played.first().toStdString();
    EXPECT_EQ(played.mid(1), (QStringList { stock(1, Side::Secondary), stock(2, Side::Primary),
                                            stock(2, Side::Secondary) }));
}

// With the voice setting saved first, the missing clip is skipped rather than spoken. The preview
// plays the other three clips at 2-second steps, keeps the options off while playing and restores
// the controls at the end.
TEST_F(CreateMp3Test, PreviewWithAMissingFirstClipPlaysTheRestAndEnds)
{
    WordVoice::save(s, { false, 175, 50 }); // a missing clip stays missing
    fx.writeCategory(food, 2);
    writeStockAudio(2);
    QFile::remove(stock(1, Side::Primary));
    open();
    get<QComboBox>("cmbCategories")->setCurrentIndex(food - 1);
    click("cmdPlay");
    QTimer *timer = get<QTimer>("Timer1");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2000);
    EXPECT_FALSE(get<QWidget>("fraOptions")->isEnabled());
    for (int i = 0; i < 10 && timer->isActive(); ++i)
        QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(audio->played(AudioChannel::Polled),
              (QStringList { stock(1, Side::Secondary), stock(2, Side::Primary),
                             stock(2, Side::Secondary) }));
    EXPECT_TRUE(get<QWidget>("lblPlayComplete")->isVisible());
    EXPECT_TRUE(get<QWidget>("cmdPlay")->isEnabled());
    EXPECT_FALSE(get<QWidget>("cmdStop")->isEnabled());
    EXPECT_TRUE(get<QWidget>("fraOptions")->isEnabled());

    // With no output device, play shows the no-sound-card message and the timer never starts.
    audio->outputDevice = false;
    click("cmdPlay");
    EXPECT_EQ(fx.dialogs.texts().last(), "No sound card was found");
    EXPECT_FALSE(timer->isActive());
}

// Forty one-second words make a build long enough to cancel. Cancel leaves no files and no
// messages and returns the window to idle. Closing mid-build brings the menu back, deletes the
// window and also leaves no files.
TEST_F(CreateMp3Test, CancelAndClosingDuringABuildLeaveNothing)
{
    fx.writeCategory(food, 40);
    writeStockAudio(40, 1.0);
    open();
    get<QComboBox>("cmbCategories")->setCurrentIndex(food - 1);
    get<QLineEdit>("txtFileLocation")->setText(out.path());
    click("cmdCreate");
    ASSERT_TRUE(window->isBuilding());
    click("cmdCancel");
    waitForBuild();
    EXPECT_TRUE(filesIn(out.path()).isEmpty());
    EXPECT_FALSE(get<QWidget>("fraBuild")->isVisible());
    EXPECT_TRUE(get<QWidget>("cmdCreate")->isEnabled());
    EXPECT_TRUE(fx.dialogs.shown.isEmpty());

    click("cmdCreate");
    ASSERT_TRUE(window->isBuilding());
    window->close();
    EXPECT_TRUE(fx.menu->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }));
    EXPECT_TRUE(filesIn(out.path()).isEmpty());
}

} // namespace
