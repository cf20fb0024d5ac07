/*
 * Drives the practice window through its named child widgets and fires its timers by hand, so each
 * check of a session happens exactly when a test says. PracticeTest writes category tables and MP3
 * files into the session's folders and opens a frmPractice over a plain widget. It then reads back
 * labels, grids, timer state, saved settings and the recordings the scripted audio backend was
 * asked to play. Each firing of Timer1 is one check: it either starts the next recording or waits
 * while the backend still reports playback. Each test pairs a category's combo box index with the
 * table index one above it in the helpers.
 */
#include "study/practice/frmPractice.h"
#include "support/WindowChild.h"

#include "app/MenuFixture.h"
#include "audio/ScriptedAudioBackend.h"
#include "audio/TestSounds.h"
#include "core/dbf/Table.h"
#include "core/util/ZipArchive.h"
#include "study/timekeeping/TimeKeeping.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"
#include "words/WordMedia.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace L = CategoryLayout;
using Side = WordMedia::Side;

namespace {

// A word as a test writes it into a category table.
struct TestWord
{
    QString primary = {};
    QString secondary = {};
    bool banked = false;
    bool custom = false;
    QString primAudio = {}; // recorded when not empty
    QString secAudio = {};
    QString image = {};
    QString imageSet = {};
};

// Owns the menu fixture's session, dialogs and texts, the scripted audio backend and the window
// under test. The window is held in a QPointer, so a test can watch it become null after a close
// deletes it.
struct PracticeTest : ::testing::Test
{
    PracticeTest()
    {
        // Sets the interface texts the window looks up by number, so the captions and messages the
        // tests compare against are these English strings.
        fx.ui.setTexts({ { 7, "About" },
                         { 45, "Banked" },
                         { 67, "Done" },
                         { 73, "&Continue" },
                         { 135, "Hot List" },
                         { 177, "No sound card was found" },
                         { 181, "Not Banked" },
                         { 196, "Paused" },
                         { 199, "Play" },
                         { 224, "Practice" },
                         { 236, "Repeat Word" },
                         { 250, "Practice Complete" },
                         { 275, "All the words in this category have been banked" },
                         { 292, "Words" },
                         { 311, "&View Words" },
                         { 361, "Recorded" },
                         { 374, "&Hide Words" },
                         { 393, "There are no words in this category" },
                         { 455, "Vocabulary" } });
    }

    // Deletes a window that is still open when the test ends; once a close has deleted it, the
    // QPointer holds null and the delete does nothing.
    ~PracticeTest() override { delete window.data(); }

    frmPractice &open()
    {
        // Each call builds a new window parented to mainWindow, and the window reads the saved
        // practice settings as it opens, so settings saved before open() take effect.
        window = new frmPractice(s, fx.dialogs, &mainWindow);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.data()));
        return *window;
    }

    template<typename T> T *get(const QString &name) const { return child<T>(*window, name); }
    QString label(const QString &name) const { return get<QLabel>(name)->text(); }
    QTimer *timer(const QString &name) const { return get<QTimer>(name); }
    // Emits timeout directly, so the timer's slot runs once, straight away, whether or not the
    // timer is active, and no real time passes.
    void fire(const QString &name) const { QMetaObject::invokeMethod(timer(name), "timeout"); }
    void click(const QString &name) const { get<QAbstractButton>(name)->click(); }
    void choose(const QString &combo, int index) const
    {
        get<QComboBox>(combo)->setCurrentIndex(index);
    }

    // The files the backend was asked to play on the polled channel, in order; every playback
    // expectation goes through this list.
    QStringList played() const { return audio->played(AudioChannel::Polled); }

    // A real MP3 at `path`.
    static QString sound(const QString &path)
    {
        // Creates the parent folders first, because stock and learner recording paths point into
        // folders that do not exist yet.
        QDir().mkpath(QFileInfo(path).path());
        TestSounds::writeTone(path, 0.05);
        return path;
    }

    // The stock recordings of words 1 … count of a stock category, in both languages.
    void writeStockAudio(int index, int count)
    {
        const L::Category &category = L::byIndex(index);
        for (int n = 1; n <= count; ++n)
            for (const Side side : { Side::Primary, Side::Secondary })
                sound(WordMedia::stockAudioPath(s, category.tag, category.audioPrefix, n, side));
    }
    // Gives the same path writeStockAudio writes for that word and side, so expected play lists
    // match the files on disk.
    QString stock(int index, int n, Side side) const
    {
        const L::Category &category = L::byIndex(index);
        return WordMedia::stockAudioPath(s, category.tag, category.audioPrefix, n, side);
    }

    // Writes a fresh table with one record per TestWord; word and audio numbers both count from 1
    // in list order.
    void writeWords(int index, const QList<TestWord> &words)
    {
        // The hot list has its own table layout, which also decides which fields hold its picture
        // names.
        const bool hotList = index == L::HotList;
        dbf::Table table = dbf::Table::create(
            fx.tablePath(index), hotList ? L::hotListTable() : L::categoryTable(), s.databaseKey);
        int n = 0;
        for (const TestWord &word : words) {
            ++n;
            table.appendStart();
            table.field(L::WordNo).assignNumber(n);
            table.field(L::AudioNo).assignNumber(n);
            table.field(L::Primary).assign(word.primary);
            table.field(L::Secondary).assign(word.secondary);
            table.field(L::Banked).assign(word.banked ? L::Yes : L::No);
            table.field(L::Custom).assign(word.custom ? L::Yes : L::No);
            // The recorded flags follow whether a path is given, so a word without paths has both
            // flags set to No.
            table.field(L::PrimRecorded).assign(word.primAudio.isEmpty() ? L::No : L::Yes);
            table.field(L::SecRecorded).assign(word.secAudio.isEmpty() ? L::No : L::Yes);
            table.field(L::PrimAudio).assign(word.primAudio);
            table.field(L::SecAudio).assign(word.secAudio);
            const auto layout
                = hotList ? CategoryTable::Layout::HotList : CategoryTable::Layout::Category;
            table.field(CategoryTable::imageField(layout)).assign(word.image);
            table.field(CategoryTable::imageSetField(layout)).assign(word.imageSet);
            table.append();
        }
    }

    // Practice settings live in a Practice subsection of the language pair's section, the same
    // place tests save LastPractice before opening.
    QString practiceSetting(const QString &key) const
    {
        return s.setting(s.pairSection + QStringLiteral("\\Practice"), key);
    }

    MenuFixture fx;
    Session &s = fx.session;
    ScopedAudioBackend audio;
    QWidget mainWindow; // stands for the main window, which the practice window shows on close
    QPointer<frmPractice> window;
};

// Twelve words, starting at the fifth with three repeats each, give 8 session words and 8 × 3 × 2
// = 48 recordings. The play grid flx1 has one row per recording, and the word grid flx2 has one
// row per word.
TEST_F(PracticeTest, TwelveWordsFromStartWordFiveThreeTimesCountDownFromEightToOne)
{
    fx.writeCategory(1, 12);
    writeStockAudio(1, 12);
    open();
    EXPECT_EQ(label("lblTotalWords"), "12");
    EXPECT_EQ(get<QComboBox>("cmbStartWord")->count(), 12);
    EXPECT_TRUE(get<QCheckBox>("chkAllWords")->isChecked());

    // Index 2 of the repeat list means three times, and index 4 of the start list is word 5;
    // picking a start word clears All Words.
    choose("cmbRepeatWord", 2);
    choose("cmbStartWord", 4);
    EXPECT_EQ(label("lblRepeatTimes"), "times");
    EXPECT_EQ(label("lblTotalSession"), "8");
    EXPECT_FALSE(get<QCheckBox>("chkAllWords")->isChecked());
    EXPECT_EQ(get<QTableWidget>("flx1")->rowCount(), 48);
    EXPECT_EQ(get<QTableWidget>("flx2")->rowCount(), 8);

    click("cmdPlay");
    // The countdown starts at the number of session words still to come, here 8.
    EXPECT_EQ(label("lblCountDown"), "8");
    EXPECT_TRUE(timer("Timer1")->isActive());
    // The first check comes after half a second; after it the interval becomes the gap, 1000 ms
    // here.
    EXPECT_EQ(timer("Timer1")->interval(), 500);
    EXPECT_FALSE(get<QWidget>("fraSession")->isEnabled());
    EXPECT_FALSE(get<QWidget>("cmbCategories")->isEnabled());
    EXPECT_FALSE(get<QWidget>("cmdClose")->isEnabled());

    QStringList countdowns;
    for (int i = 0; i < 48; ++i) {
        fire("Timer1");
        countdowns << label("lblCountDown");
        if (i == 0) {
            // The learning language comes first by default.
            EXPECT_EQ(label("lblPrimaryWord"), "s1-5\n");
            EXPECT_EQ(label("lblSecondaryWord"), "p1-5\n");
            EXPECT_EQ(timer("Timer1")->interval(), 1000);
        }
    }
    QStringList expectedCountdowns;
    QStringList expectedPlayed;
    for (int n = 5; n <= 12; ++n)
        for (int repeat = 0; repeat < 3; ++repeat) {
            // Word n counts down as 13 − n, so word 5 shows 8 and word 12 shows 1. Each of its
            // three repeats takes two checks: the learning-language recording, then the primary
            // one.
            expectedCountdowns << QString::number(13 - n) << QString::number(13 - n);
            expectedPlayed << stock(1, n, Side::Secondary) << stock(1, n, Side::Primary);
        }
    EXPECT_EQ(countdowns, expectedCountdowns);
    EXPECT_EQ(played(), expectedPlayed);

    // The check after the last recording ends the session.
    fire("Timer1");
    // The 49th check plays nothing more.
    EXPECT_EQ(played().size(), 48);
    EXPECT_FALSE(timer("Timer1")->isActive());
    EXPECT_FALSE(timer("tmrTK")->isActive());
    EXPECT_EQ(label("lblCountDown"), "0");
    EXPECT_EQ(label("lblPrimaryWord"), "\nPractice Complete");
    EXPECT_TRUE(get<QWidget>("cmdPlay")->isEnabled());
    EXPECT_FALSE(get<QWidget>("cmdStop")->isEnabled());
    EXPECT_TRUE(get<QWidget>("fraSession")->isEnabled());
    EXPECT_TRUE(get<QWidget>("cmbCategories")->isEnabled());
}

// With a 2 s gap the checks fall at 0, 2 and 4 s. Because the first recording is reported as still
// playing at the 2 s check, the primary recording waits for the 4 s check.
TEST_F(PracticeTest, NextEntryStartsAtTheFirstCheckAfterTheRecordingHasFinished)
{
    fx.writeCategory(1, 2);
    writeStockAudio(1, 2);
    open();
    choose("cmbGap", 1); // 2 s
    // A recording of 3.5 s: still playing at the check after 2 s, finished by the one after 4 s.
    audio->playingPolls = 1;
    click("cmdPlay");
    fire("Timer1");
    EXPECT_EQ(played(), QStringList { stock(1, 1, Side::Secondary) });
    // After the first check the timer runs at the chosen gap.
    EXPECT_EQ(timer("Timer1")->interval(), 2000);
    fire("Timer1"); // 2 s
    EXPECT_EQ(played().size(), 1);
    fire("Timer1"); // 4 s
    EXPECT_EQ(played(), (QStringList { stock(1, 1, Side::Secondary), stock(1, 1, Side::Primary) }));
}

TEST_F(PracticeTest, LearnersWordsPlayInTheChosenOrderAndPrimaryCanBeSilenced)
{
    // The learner's recordings lie in the data folder, whose path names the learning language.
    const QString folder = s.userDataFolder + QStringLiteral("/audio/custom1/");
    const QString prim = sound(folder + "p1.mp3");
    const QString sec = sound(folder + "s1.mp3");
    // A custom word plays the files named in its own record instead of stock paths.
    writeWords(15,
               { { .primary = "dog",
                   .secondary = "perro",
                   .custom = true,
                   .primAudio = prim,
                   .secAudio = sec } });
    // Table 15 appears at combo index 14, so saving LastPractice as 14 opens the window on the
    // learner's category.
    s.saveSetting(s.pairSection + "\\Practice", "LastPractice", "14");
    open();
    ASSERT_EQ(window->category(), "custom1");

    // Learning language first: SecAudio, then PrimAudio, as for a stock word.
    click("cmdPlay");
    fire("Timer1");
    EXPECT_EQ(label("lblPrimaryWord"), "perro\n");
    fire("Timer1");
    fire("Timer1");
    EXPECT_EQ(played(), (QStringList { sec, prim }));
    EXPECT_EQ(label("lblCountDown"), "0");

    // Primary first without primary recordings: the primary word is shown for one check in
    // silence, then the learning-language recording plays.
    click("chkPlayPrimary");
    // optFirstWord_1 puts the primary word first; with chkPlayPrimary cleared its recording is
    // skipped, so the play list gains only sec.
    click("optFirstWord_1");
    click("cmdPlay");
    fire("Timer1");
    EXPECT_EQ(label("lblPrimaryWord"), "dog\n");
    EXPECT_EQ(played().size(), 2);
    fire("Timer1");
    EXPECT_EQ(played(), (QStringList { sec, prim, sec }));
}

// Hot list words carry their own recording paths, here files under the program folder. The banked
// second word stays out of the session until banked words are included.
TEST_F(PracticeTest, HotListPlaysTheRecordingsItStores)
{
    const QString a1 = sound(s.programParent + "/audio/English/food/f3.mp3");
    const QString a2 = sound(s.programParent + "/audio/Spanish/food/f3.mp3");
    writeWords(L::HotList,
               { { .primary = "bread", .secondary = "pan", .primAudio = a1, .secAudio = a2 },
                 { .primary = "done",
                   .secondary = "hecho",
                   .banked = true,
                   .primAudio = a1,
                   .secAudio = a2 } });
    open();
    auto *categories = get<QComboBox>("cmbCategories");
    // The hot list is the last of 18 entries, after the stock categories.
    ASSERT_EQ(categories->count(), 18);
    EXPECT_EQ(categories->itemText(17), "Hotlist");
    EXPECT_EQ(categories->itemText(1), "Food and Eating Out");
    choose("cmbCategories", 17);
    EXPECT_EQ(label("lblTotalWords"), "2");
    EXPECT_EQ(label("lblTotalSession"), "1"); // the banked word is left out

    click("cmdPlay");
    fire("Timer1");
    fire("Timer1");
    EXPECT_EQ(played(), (QStringList { a2, a1 }));

    click("cmdStop");
    // Including banked words brings the second word back into both the session count and the
    // start-word list.
    click("chkIncludeBanked");
    EXPECT_EQ(label("lblTotalSession"), "2");
    EXPECT_EQ(get<QComboBox>("cmbStartWord")->count(), 2);
    window->close();
    // On close, the category last shown is saved by its combo index.
    EXPECT_EQ(practiceSetting("LastPractice"), "17");
}

// Each failure shows one Error dialog and leaves the previous category's lists and tag in place,
// so the window keeps working.
TEST_F(PracticeTest, EmptyMissingAndDamagedTablesAreToldAndNothingBreaks)
{
    fx.writeCategory(2, 3);
    // Opening on a missing table: the error, and an empty window that cannot play.
    QFile::remove(fx.tablePath(1));
    open();
    ASSERT_FALSE(fx.dialogs.shown.isEmpty());
    EXPECT_EQ(fx.dialogs.shown.last().title, "Error");
    EXPECT_EQ(fx.dialogs.shown.last().text, fx.tablePath(1) + " not found. Unable to continue");
    EXPECT_FALSE(get<QWidget>("cmdPlay")->isEnabled());

    // Combo index 1 shows table 2, which was written with three words.
    choose("cmbCategories", 1);
    EXPECT_EQ(label("lblTotalWords"), "3");
    EXPECT_TRUE(get<QWidget>("cmdPlay")->isEnabled());

    // A missing table keeps the lists of the category shown before.
    QFile::remove(fx.tablePath(3));
    // Choosing the removed table 3 puts the combo back on index 1.
    choose("cmbCategories", 2);
    EXPECT_EQ(fx.dialogs.shown.last().text, fx.tablePath(3) + " not found. Unable to continue");
    EXPECT_EQ(get<QComboBox>("cmbCategories")->currentIndex(), 1);
    EXPECT_EQ(window->category(), "food");
    EXPECT_EQ(label("lblTotalWords"), "3");

    // A damaged table is named in the message.
    {
        // Overwrites table 8 with bytes that do not form a table, so opening it fails.
        QFile damaged(fx.tablePath(8));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(700, '\x7f'));
    }
    const int shownBefore = int(fx.dialogs.shown.size());
    choose("cmbCategories", 7);
    ASSERT_EQ(fx.dialogs.shown.size(), shownBefore + 1);
    EXPECT_EQ(fx.dialogs.shown.last().title, "Error");
    EXPECT_TRUE(fx.dialogs.shown.last().text.contains(fx.tablePath(8)));
    EXPECT_EQ(window->category(), "food");

    // An empty table: nothing to play and no word list.
    choose("cmbCategories", 3);
    EXPECT_EQ(label("lblTotalWords"), "0");
    EXPECT_FALSE(get<QWidget>("cmdPlay")->isEnabled());
    // With no session words, View Words shows the banked message instead of the grid.
    click("cmdViewWords");
    EXPECT_EQ(fx.dialogs.shown.last().text, "All the words in this category have been banked");
    EXPECT_FALSE(get<QWidget>("flx2")->isVisible());
    window->close();
    // Unlike the categories that failed to open, an empty category is still the one saved on
    // close.
    EXPECT_EQ(practiceSetting("LastPractice"), "3");
}

// Only unbanked words from the start word on are listed. The No. column counts position among
// unbanked words, so three shows 2 and four shows 3, although their WordNo values are 3 and 4.
TEST_F(PracticeTest, WordListShowsTheSessionWords)
{
    writeWords(1,
               { { .primary = "one", .secondary = "uno" },
                 { .primary = "two", .secondary = "dos", .banked = true },
                 { .primary = "three", .secondary = "tres" },
                 { .primary = "four",
                   .secondary = "cuatro",
                   .custom = true,
                   .secAudio = "/rec/s4.mp3" } });
    open();
    choose("cmbStartWord", 1);
    click("cmdViewWords");
    auto *grid = get<QTableWidget>("flx2");
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(get<QWidget>("cmdClose")->isVisible());
    // While the grid is open, Close is hidden and the category cannot change.
    EXPECT_FALSE(get<QWidget>("cmbCategories")->isEnabled());
    EXPECT_EQ(get<QPushButton>("cmdViewWords")->text(), "&Hide Words");
    QStringList titles;
    for (int column = 0; column < 7; ++column)
        titles << grid->horizontalHeaderItem(column)->text();
    EXPECT_EQ(titles,
              (QStringList { "No.", "English", "Spanish", "Alternative", "Example", "Recorded-1",
                             "Recorded-2" }));
    // Column 7 exists but is kept hidden.
    EXPECT_TRUE(grid->isColumnHidden(7));
    ASSERT_EQ(grid->rowCount(), 2);
    auto row = [&](int r) {
        QStringList cells;
        for (int column : { 0, 1, 2, 5, 6 })
            cells << grid->item(r, column)->text();
        return cells;
    };
    // The stock word shows Yes in both recorded columns even with empty audio fields. The custom
    // word follows its own flags: no primary file, but a secondary one.
    EXPECT_EQ(row(0), (QStringList { "2", "three", "tres", "Yes", "Yes" }));
    EXPECT_EQ(row(1), (QStringList { "3", "four", "cuatro", "No", "Yes" }));

    click("cmdViewWords");
    EXPECT_FALSE(grid->isVisible());
    EXPECT_TRUE(get<QWidget>("cmdClose")->isVisible());
    EXPECT_EQ(get<QPushButton>("cmdViewWords")->text(), "&View Words");
}

TEST_F(PracticeTest, PauseGoesOnWhereItStoppedAndHoldRepeatsTheCurrentRecording)
{
    fx.writeCategory(1, 2);
    writeStockAudio(1, 2);
    open();
    click("cmdPlay");
    fire("Timer1");
    click("cmdPause");
    EXPECT_FALSE(timer("Timer1")->isActive());
    EXPECT_TRUE(get<QWidget>("cmdPlay")->isEnabled());
    EXPECT_FALSE(get<QWidget>("cmdPause")->isEnabled());
    EXPECT_EQ(label("lblPlay"), "&Continue");
    // Pausing keeps the current word shown and adds the Paused note under it.
    EXPECT_EQ(label("lblPrimaryWord"), "s1-1\n\n*** Paused ***");

    // Continue plays the next recording of the same word instead of starting the word again.
    click("cmdPlay");
    EXPECT_TRUE(timer("Timer1")->isActive());
    fire("Timer1");
    EXPECT_EQ(played(), (QStringList { stock(1, 1, Side::Secondary), stock(1, 1, Side::Primary) }));

    auto holdColour = [&] { return get<QWidget>("fraRepeat")->palette().color(QPalette::Window); };
    EXPECT_EQ(holdColour(), QColor(0, 255, 0));
    // cmdReverse toggles a hold: Timer1 stops, the frame turns red, and tmrHold replays the last
    // recording every 2 s, here the primary one.
    click("cmdReverse");
    EXPECT_TRUE(window->isHolding());
    EXPECT_EQ(holdColour(), QColor(255, 0, 0));
    EXPECT_EQ(label("lblRepeat"), "&Continue");
    EXPECT_FALSE(timer("Timer1")->isActive());
    EXPECT_EQ(timer("tmrHold")->interval(), 2000);
    fire("tmrHold");
    fire("tmrHold");
    EXPECT_EQ(played().mid(2),
              (QStringList { stock(1, 1, Side::Primary), stock(1, 1, Side::Primary) }));
    // Releasing the hold restarts Timer1 where it left off, so the next check moves on to word 2.
    click("cmdReverse");
    EXPECT_FALSE(timer("tmrHold")->isActive());
    EXPECT_TRUE(timer("Timer1")->isActive());
    EXPECT_EQ(holdColour(), QColor(0, 255, 0));
    EXPECT_EQ(label("lblRepeat"), "Repeat Word");
    fire("Timer1");
    EXPECT_EQ(played().last(), stock(1, 2, Side::Secondary));

    // Stop silences the player and ends the session at once.
    audio->playingPolls = -1;
    fire("Timer1");
    click("cmdStop");
    // Stop closes the MP3 device through the backend.
    EXPECT_EQ(audio->log.last(), "close MP3_Device");
    EXPECT_FALSE(timer("Timer1")->isActive());
    EXPECT_EQ(label("lblCountDown"), "0");
    EXPECT_TRUE(get<QWidget>("cmdPlay")->isEnabled());
}

// Pause and hold both stop playback; these three orders of clicks check that ending one never
// leaves the other running.
TEST_F(PracticeTest, PauseAndHoldDoNotPlayOnBehindEachOther)
{
    fx.writeCategory(1, 2);
    writeStockAudio(1, 2);
    open();
    click("cmdPlay");
    fire("Timer1");

    // Pausing while a recording is held ends the hold: nothing repeats while paused.
    click("cmdReverse");
    click("cmdPause");
    EXPECT_FALSE(window->isHolding());
    EXPECT_FALSE(timer("tmrHold")->isActive());
    EXPECT_FALSE(timer("Timer1")->isActive());
    EXPECT_EQ(get<QWidget>("fraRepeat")->palette().color(QPalette::Window), QColor(0, 255, 0));

    // Releasing a hold taken while paused leaves the player paused until Play.
    click("cmdReverse");
    click("cmdReverse");
    EXPECT_FALSE(timer("Timer1")->isActive());
    EXPECT_TRUE(get<QWidget>("cmdPlay")->isEnabled());
    click("cmdPlay");
    EXPECT_TRUE(timer("Timer1")->isActive());
    fire("Timer1");
    // Play resumes with word 1's primary recording, after the secondary one that played before the
    // hold.
    EXPECT_EQ(played().last(), stock(1, 1, Side::Primary));

    // Playing on from a pause ends a hold taken during it: only the player goes on.
    click("cmdPause");
    click("cmdReverse");
    click("cmdPlay");
    EXPECT_FALSE(window->isHolding());
    EXPECT_FALSE(timer("tmrHold")->isActive());
    EXPECT_TRUE(timer("Timer1")->isActive());
    EXPECT_EQ(get<QWidget>("fraRepeat")->palette().color(QPalette::Window), QColor(0, 255, 0));
}

// With chkLoop set, a one-word session starts over after its last recording, and tmrTK counts
// study time while playing.
TEST_F(PracticeTest, ContinuousPlayStartsAgainAndStudyTimeIsAddedOnClose)
{
    s.timeKeepingOn = true;
    s.tkTablePath = s.userDataFolder + "/tk.dbf";
    fx.writeCategory(1, 1);
    writeStockAudio(1, 1);
    open();
    click("chkLoop");
    click("cmdPlay");
    EXPECT_TRUE(timer("tmrTK")->isActive());
    for (int i = 0; i < 3; ++i)
        fire("Timer1");
    EXPECT_EQ(played(),
              (QStringList { stock(1, 1, Side::Secondary), stock(1, 1, Side::Primary),
                             stock(1, 1, Side::Secondary) }));
    // The restart sets the countdown back to 1, the single word.
    EXPECT_EQ(label("lblCountDown"), "1");
    // Each tmrTK firing adds one second of study time.
    for (int i = 0; i < 5; ++i)
        fire("tmrTK");
    EXPECT_EQ(s.studySeconds, 5);

    // Closing moves the seconds into today's time-keeping figures, resets the counter, shows the
    // main window again and deletes the practice window afterwards.
    window->close();
    EXPECT_EQ(s.studySeconds, 0);
    EXPECT_EQ(TimeKeeping(s, fx.dialogs).figures().todaySeconds, 5);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }));
}

TEST_F(PracticeTest, SettingsAreWrittenOnCloseAndReadOnTheNextOpening)
{
    fx.writeCategory(2, 4);
    open();
    EXPECT_EQ(window->windowTitle(), "Glossarion - Practice");
    EXPECT_EQ(get<QCheckBox>("chkPlayPrimary")->text(), "Play English Word");
    EXPECT_TRUE(get<QRadioButton>("optFirstWord_0")->isChecked());
    choose("cmbCategories", 1);
    // Repeat index 3 saves as 4 and gap index 2 saves as 3. The cleared box saves as 0, the ticked
    // one as 1, and the radio choice as PrimaryFirst 1.
    choose("cmbRepeatWord", 3);
    choose("cmbGap", 2);
    click("chkPlayPrimary");
    click("optFirstWord_1");
    click("chkIncludeBanked");
    click("cmdClose");
    EXPECT_TRUE(mainWindow.isVisible());

    EXPECT_EQ(practiceSetting("LastPractice"), "1");
    EXPECT_EQ(practiceSetting("Repeats"), "4");
    EXPECT_EQ(practiceSetting("Gap"), "3");
    EXPECT_EQ(practiceSetting("PlayPrimary"), "0");
    EXPECT_EQ(practiceSetting("PrimaryFirst"), "1");
    EXPECT_EQ(practiceSetting("IncludeBanked"), "1");
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }));

    open();
    EXPECT_EQ(window->category(), "food");
    EXPECT_EQ(get<QComboBox>("cmbCategories")->currentIndex(), 1);
    EXPECT_EQ(get<QComboBox>("cmbRepeatWord")->currentText(), "4");
    EXPECT_EQ(get<QComboBox>("cmbGap")->currentText(), "3");
    EXPECT_FALSE(get<QCheckBox>("chkPlayPrimary")->isChecked());
    EXPECT_TRUE(get<QRadioButton>("optFirstWord_1")->isChecked());
    EXPECT_TRUE(get<QCheckBox>("chkIncludeBanked")->isChecked());
    // Four words × two sides × four repeats.
    EXPECT_EQ(get<QTableWidget>("flx1")->rowCount(), 4 * 2 * 4);
}

TEST_F(PracticeTest, PicturesComeFromTheCategoryArchiveOrTheHotListsImageSet)
{
    // The category archive is a password-protected zip named after the category tag, and a table's
    // image field names an entry without its .jpg.
    s.archivePassword = "pw";
    QDir().mkpath(s.programParent + "/images");
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        ZipArchive zip;
        ASSERT_TRUE(zip.create(s.programParent + "/images/food.zip", "pw"));
        ASSERT_TRUE(zip.addData("apple.jpg", jpeg));
        ASSERT_TRUE(zip.close());
    }
    writeWords(2,
               { { .primary = "apple", .secondary = "manzana", .image = "apple" },
                 { .primary = "water", .secondary = "agua" } });
    writeWords(
        L::HotList,
        { { .primary = "apple", .secondary = "manzana", .image = "apple", .imageSet = "food" } });
    s.saveSetting(s.pairSection + "\\Practice", "LastPractice", "1");
    open();
    auto *frame = get<QWidget>("fraImage");
    auto pictureShown
        = [&] { return !frame->isHidden() && !get<QLabel>("imgWord")->pixmap().isNull(); };

    click("cmdPlay");
    // The picture appears as soon as play starts, with the first word.
    EXPECT_TRUE(pictureShown());
    fire("Timer1");
    fire("Timer1");
    EXPECT_TRUE(pictureShown());
    fire("Timer1"); // the next word has no picture
    EXPECT_TRUE(frame->isHidden());
    click("cmdStop");

    click("cmdViewWords");
    EXPECT_TRUE(pictureShown()); // the first row's
    // Selecting a grid row shows that word's picture, or hides the frame when the word has none.
    get<QTableWidget>("flx2")->setCurrentCell(1, 0);
    EXPECT_TRUE(frame->isHidden());
    get<QTableWidget>("flx2")->setCurrentCell(0, 0);
    EXPECT_TRUE(pictureShown());
    click("cmdViewWords");
    EXPECT_TRUE(frame->isHidden());

    // The hot list word finds the same picture through its image set, food.
    choose("cmbCategories", 17);
    click("cmdPlay");
    EXPECT_TRUE(pictureShown());
}

TEST_F(PracticeTest, AnotherInterfaceLanguageTakesItsTextsAndTheWordListItsScript)
{
    s.primaryLanguage = "French";
    s.chineseLearning = true;
    s.arabicLearning = true;
    fx.ui.setTexts({ { 7, "A propos" },
                     { 62, "&Fermer" },
                     { 112, "Fichier" },
                     { 177, "Pas de carte son" },
                     { 224, "Pratique" },
                     { 361, "Enregistré" },
                     { 376, "&Catégorie" },
                     { 445, "Chinois" } });
    // With no output device, the practice caption gets a second line saying so.
    audio->outputDevice = false;
    writeWords(14, { { .primary = "good morning", .secondary = "buenos días" } });
    // Table 14 appears at combo index 13, so the window opens on it.
    s.saveSetting(s.pairSection + "\\Practice", "LastPractice", "13");
    open();

    EXPECT_EQ(window->windowTitle(), "Glossarion - Pratique");
    EXPECT_EQ(label("lblPractice"), "Pratique\nPas de carte son");
    // The check box is titled with the Practice text and the learning language's name instead of
    // the primary language's.
    EXPECT_EQ(get<QCheckBox>("chkPlayPrimary")->text(), "Pratique Chinois");
    EXPECT_EQ(label("Label4"), "&Catégorie");
    EXPECT_EQ(get<QRadioButton>("optFirstWord_1")->text(), "French");
    EXPECT_EQ(get<QRadioButton>("optFirstWord_0")->text(), "Spanish");
    EXPECT_EQ(get<QMenu>("mnuFile")->title(), "&Fichier");
    EXPECT_EQ(get<QAction>("mnuClose")->text(), "&Fermer");
    EXPECT_EQ(get<QAction>("mnuAbout")->text(), "&A propos Glossarion");

    // First phrases: wide word columns, no alternative or example; the learning-language
    // column is titled for Chinese and right-aligned for Arabic.
    auto *grid = get<QTableWidget>("flx2");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "French");
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Chinois");
    EXPECT_EQ(grid->horizontalHeaderItem(5)->text(), "Enregistré-1");
    // 4000 twips at 1440 per inch, converted to pixels at the window's DPI.
    EXPECT_EQ(grid->columnWidth(1), qRound(4000 * window->logicalDpiX() / 1440.0));
    EXPECT_TRUE(grid->isColumnHidden(3));
    EXPECT_TRUE(grid->isColumnHidden(4));
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_TRUE(grid->item(0, 2)->textAlignment() & Qt::AlignRight);
}

TEST_F(PracticeTest, MainWindowOpensPracticeAndIsShownAgainWhenItCloses)
{
    MenuWindows windows;
    // The menu's Practice button runs the opener registered for MenuWindow::Practice, which stores
    // the new window in the fixture's pointer.
    windows.set(MenuWindow::Practice,
                [this](FrmMenu &menu) { window = frmPractice::open(s, fx.dialogs, &menu); });
    FrmMenu &menu = fx.show(std::move(windows));
    fx.control<QPushButton>("cmdPractice_0")->click();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(menu.isVisible());

    window->close();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }));
}

} // namespace
