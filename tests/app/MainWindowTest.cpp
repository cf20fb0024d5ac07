/*
 * Drives the main menu window through MenuFixture and checks what it shows and does: the counts
 * read from the category tables, the category buttons that either refuse or hand over to a test
 * window, the saved test type, the shuffle and recount on reactivation, missing and damaged
 * tables, layout and accessibility, menu enabling, and reinitialising. The fixture stands in for
 * the outside world: `dialogs` records message boxes and supplies their answers, `closer` records
 * which modal windows were closed, and `endedWith` records exit codes. testWindows installs
 * openers that only record a HandOver snapshot of the session, so no real test window opens. Each
 * test writes its tables and settings before `show()`, because the menu reads them while showing.
 */
#include "app/MenuFixture.h"
#include "controls/ProgressBar.h"
#include "study/ui/TimeKeeperPanel.h"
#include "support/TestFiles.h"
#include "words/CategoryLayout.h"
#include "words/CatsTable.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace L = CategoryLayout;

namespace {

// Refusal text expected when a category's words are all banked; the category-button test compares
// it word for word.
const QString Banked = QStringLiteral("All words in this category have been banked");
// Refusal text for a category with zero words, such as an empty category or an empty hot list.
const QString NoWords = QStringLiteral("There are no words in this category");

// What a test window's opener saw when the main window handed over.
struct HandOver
{
    // Set from the name passed by testWindows ("choice" or "typeanswer"), so a test can tell which
    // window the current test type opens.
    QString window;
    QString category;
    QString title;
    // The session's 1-based category index, matching the indexes used with L::byIndex.
    int index = 0;
    QString audioKey;
    bool phrase = false;
    // Taken from `menu.choiceColumn()`; the tests expect 4 for multiple choice and type answer,
    // and 3 for hear word.
    int choiceColumn = 0;
    // Read at the moment of hand-over, so `false` shows the menu hid itself before the test window
    // would open.
    bool menuVisible = true;
};

// Builds openers for both test windows; each appends one HandOver copied from the session instead
// of opening anything. The lambdas hold `s` and `handOvers` by reference, so both must outlive
// every click made on the shown menu. In each test they are locals in the same scope as the
// fixture.
MenuWindows testWindows(Session &s, QList<HandOver> &handOvers)
{
    MenuWindows windows;
    for (const auto &[window, name] :
         { std::pair { MenuWindow::ChoiceTest, QStringLiteral("choice") },
           std::pair { MenuWindow::TypeAnswerTest, QStringLiteral("typeanswer") } }) {
        // `name` is captured by value because the structured binding belongs to one loop pass and
        // would not exist when the opener runs later.
        windows.set(window, [&s, &handOvers, name](FrmMenu &menu) {
            // What a test window reads when it opens.
            handOvers << HandOver { name,
                                    s.currentCategory,
                                    s.currentCategoryTitle,
                                    s.currentCategoryIndex,
                                    s.categoryAudioKey,
                                    s.phraseCategory,
                                    menu.choiceColumn(),
                                    menu.isVisible() };
        });
    }
    return windows;
}

// The percentage is not a property of the bar: it is the text of a child label named Label4 inside
// the bar1 progress bar.
QString meterText(MenuFixture &f)
{
    return f.control<ProgressBar>(QStringLiteral("bar1"))
        ->findChild<QLabel *>(QStringLiteral("Label4"))
        ->text();
}

QString labelText(MenuFixture &f, const char *name)
{
    return f.control<QLabel>(QLatin1String(name))->text();
}

} // namespace

// `writeAllCategories(100, 25)` fills each of the L::Count categories with 100 words, 25 of them
// banked. The totals 1800 and 450 therefore pin L::Count at 18. The meter reads 450 / 1800 = 25%,
// and 1800 − 450 = 1350 words are not banked.
TEST(MainWindowCountsTest, MeterAndSummaryAddUpEveryCategory)
{
    MenuFixture f;
    f.writeAllCategories(100, 25); // 1800 words, 450 banked
    f.show();

    auto *bar = f.control<ProgressBar>(QStringLiteral("bar1"));
    EXPECT_EQ(bar->maxValue(), 1800.0f);
    EXPECT_EQ(bar->currentValue(), 450.0f);
    EXPECT_EQ(meterText(f), QStringLiteral("25%"));
    EXPECT_EQ(bar->orientation(), ProgressBar::Vertical);
    EXPECT_EQ(bar->fillColor(), QColor(255, 0, 0));
    EXPECT_EQ(bar->emptyColor(), QColor(255, 255, 255));
    EXPECT_EQ(labelText(f, "lblTotalWords"), QStringLiteral("1800"));
    EXPECT_EQ(labelText(f, "lblWordsBanked"), QStringLiteral("450"));
    EXPECT_EQ(labelText(f, "lblWordsNotBanked"), QStringLiteral("1350"));
    // Row 0 of the grid holds the headings, so categories take rows 1 to L::Count. Column 1 holds
    // words, column 2 not banked (100 − 25 = 75) and column 3 banked. No tick appears, because a
    // tick needs every word banked.
    for (int row = 1; row <= L::Count; ++row) {
        EXPECT_EQ(f.cell(row, 1), QStringLiteral("100")) << row;
        EXPECT_EQ(f.cell(row, 2), QStringLiteral("75")) << row;
        EXPECT_EQ(f.cell(row, 3), QStringLiteral("25")) << row;
        EXPECT_FALSE(f.tickShown(row)) << row;
    }
    // These only check that the quarter marks exist: the check passes when the lookup finds a
    // QLabel with that name.
    for (const char *mark : { "lblMark25", "lblMark50", "lblMark75", "lblMark100" })
        EXPECT_TRUE(f.control<QLabel>(QLatin1String(mark))) << mark;
    // On failure, prints every recorded dialog text joined with '|', so an unexpected message box
    // is visible in the output.
    EXPECT_TRUE(f.dialogs.shown.isEmpty()) << f.dialogs.texts().join('|').toStdString();
}

// With no words at all the meter must read 0% rather than divide by a zero total, and every
// summary label shows 0.
TEST(MainWindowCountsTest, NoWordsAtAllShowZeroPercent)
{
    MenuFixture f;
    f.show();
    EXPECT_EQ(meterText(f), QStringLiteral("0%"));
    EXPECT_EQ(f.control<ProgressBar>(QStringLiteral("bar1"))->currentValue(), 0.0f);
    EXPECT_EQ(labelText(f, "lblTotalWords"), QStringLiteral("0"));
    EXPECT_EQ(labelText(f, "lblWordsBanked"), QStringLiteral("0"));
    EXPECT_EQ(labelText(f, "lblWordsNotBanked"), QStringLiteral("0"));
    for (int row = 1; row <= L::Count; ++row)
        EXPECT_FALSE(f.tickShown(row)) << row;
}

// A click on a category button: the tick, the refusal or the hand-over to the test window.
TEST(MainWindowTestStartTest, CategoryButtonsRefuseOrHandOver)
{
    // One row per click; `refusal` holds the expected message, or stays empty when the test window
    // should open.
    struct Case
    {
        int index; // 1-based
        int words;
        int banked;
        bool tick;
        QString refusal; // "" = the test starts
    };
    // Category 1 has 10 of 10 words banked, so it shows a tick and is refused with Banked.
    // Categories 2 and 18 are empty. Category 3 has 9 of 10 banked, which is enough to start.
    // Category 14 starts as a phrase category, and 18 with 3 words starts as the hot list.
    const QList<Case> cases = {
        { 1, 10, 10, true, Banked },    { 2, 0, 0, false, NoWords },
        { 18, 0, 0, false, NoWords },   { 3, 10, 9, false, QString() },
        { 14, 4, 0, false, QString() }, // first phrases: a phrase category
        { 18, 3, 1, false, QString() }, // the hot list
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "category " << c.index);
        MenuFixture f;
        f.writeCategory(c.index, c.words, c.banked);
        QList<HandOver> handOvers;
        f.show(testWindows(f.session, handOvers));

        EXPECT_EQ(f.tickShown(c.index), c.tick);
        // `clickCategory` takes the 0-based button number, hence the `- 1`.
        f.clickCategory(c.index - 1);
        // The last category is remembered even when the click is refused.
        EXPECT_EQ(f.session.setting(f.session.pairSubSection("Categories"), "LastCategory"),
                  QString::number(c.index));
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(f.dialogs.texts(), QStringList { c.refusal });
            // A refusal is a "window" kind message with only an OK button, it leaves
            // `dialogAnswer` false, and the menu stays up.
            EXPECT_EQ(f.dialogs.shown.value(0).kind, QStringLiteral("window"));
            EXPECT_EQ(f.dialogs.shown.value(0).buttons, MessageButtons::Ok);
            EXPECT_FALSE(f.session.dialogAnswer);
            EXPECT_TRUE(handOvers.isEmpty());
            EXPECT_TRUE(f.menu->isVisible());
            continue;
        }
        // ASSERT rather than EXPECT, so the reference below is never taken from an empty list.
        ASSERT_EQ(handOvers.size(), 1);
        const HandOver &h = handOvers.first();
        const L::Category &category = L::byIndex(c.index);
        EXPECT_EQ(h.window, QStringLiteral("choice"));
        EXPECT_EQ(h.category, category.tag);
        // The hot list uses the title "Hot List" and has no audio key. Every other category passes
        // its layout name as the title and `tag + audioPrefix` as the audio key.
        EXPECT_EQ(h.title, c.index == 18 ? QStringLiteral("Hot List") : category.defaultName);
        EXPECT_EQ(h.index, c.index);
        EXPECT_EQ(h.audioKey, c.index == 18 ? QString() : category.tag + category.audioPrefix);
        EXPECT_EQ(h.phrase, c.index == 14);
        EXPECT_EQ(h.choiceColumn, 4);
        EXPECT_FALSE(h.menuVisible);
        EXPECT_TRUE(f.dialogs.shown.isEmpty());
        // Only the clicked row's column 2 turns red and every other category row stays white, so
        // the chosen category is marked in the grid.
        auto *grid = f.control<QTableWidget>(QStringLiteral("FlxSubjects"));
        for (int row = 1; row <= L::Count; ++row)
            EXPECT_EQ(grid->item(row, 2)->background().color(),
                      row == c.index ? QColor(255, 0, 0) : QColor(255, 255, 255))
                << row;
    }
}

TEST(MainWindowTestStartTest, GridClicksNeedAChosenCategoryAndTheFirstColumn)
{
    MenuFixture f;
    f.writeCategory(2, 5);
    QList<HandOver> handOvers;
    f.open();
    f.show(testWindows(f.session, handOvers));
    f.session.studySeconds = 40;

    // Two refused grid clicks with nothing chosen. Column 0 asks for a button to be clicked, and
    // any other column asks for the left-hand column. Together they must leave `studySeconds`, set
    // to 40 just before, at 0.
    f.menu->gridClicked(3, 0); // nothing chosen yet
    f.menu->gridClicked(3, 2);
    EXPECT_EQ(f.dialogs.texts(),
              (QStringList { "Please click on one of the buttons below",
                             "Please click on one of the subjects from the left hand column" }));
    EXPECT_EQ(f.session.studySeconds, 0);
    EXPECT_TRUE(handOvers.isEmpty());

    // The chosen category, remembered from the last run, is tested whatever row is clicked.
    f.session.saveSetting(f.session.pairSubSection("categories"), "LastCategory", "2");
    f.dialogs.shown.clear();
    f.show(testWindows(f.session, handOvers));
    EXPECT_EQ(f.menu->chosenCategory(), 2);
    EXPECT_EQ(
        f.control<QTableWidget>(QStringLiteral("FlxSubjects"))->item(2, 0)->background().color(),
        QColor(255, 0, 0));
    // Once a category is chosen, a click on any row's first cell tests the chosen category
    // (category 2, tag "food"), not the clicked row.
    f.menu->gridClicked(9, 0);
    ASSERT_EQ(handOvers.size(), 1);
    EXPECT_EQ(handOvers.first().category, QStringLiteral("food"));
    EXPECT_TRUE(f.dialogs.shown.isEmpty());
}

// Switching the test type from the menu updates the label and moves the check mark between the
// actions. Exit then ends the program with code 0, and the choice survives into the next run
// through the saved TestType setting.
TEST(MainWindowTestTypeTest, TypeAnswerIsRememberedOverARestart)
{
    MenuFixture f;
    f.writeCategory(1, 5);
    QList<HandOver> handOvers;
    {
        f.show();
        EXPECT_EQ(labelText(f, "lblTestType"), QStringLiteral("Multiple Choice"));
        EXPECT_TRUE(f.control<QAction>(QStringLiteral("mnuMultipleChoice"))->isChecked());
        f.control<QAction>(QStringLiteral("mnuTypeAnswer"))->trigger();
        EXPECT_EQ(labelText(f, "lblTestType"), QStringLiteral("Type Answer"));
        EXPECT_FALSE(f.control<QAction>(QStringLiteral("mnuMultipleChoice"))->isChecked());
        EXPECT_TRUE(f.control<QAction>(QStringLiteral("mnuTypeAnswer"))->isChecked());
        f.control<QPushButton>(QStringLiteral("CmdClose_0"))->click();
        EXPECT_FALSE(f.menu->isVisible());
        // `openedFrom` is set to "menu" on the way out through the Exit button.
        EXPECT_EQ(f.endedWith, QList<int> { 0 });
        EXPECT_EQ(f.session.openedFrom, QStringLiteral("menu"));
    }
    EXPECT_EQ(f.session.setting(f.session.pairSection, "TestType"), QStringLiteral("typeanswer"));

    // The next run.
    f.session.testType.clear();
    f.session.menuRefreshNeeded = true;
    f.show(testWindows(f.session, handOvers));
    EXPECT_TRUE(f.control<QAction>(QStringLiteral("mnuTypeAnswer"))->isChecked());
    EXPECT_EQ(labelText(f, "lblTestType"), QStringLiteral("Type Answer"));
    f.clickCategory(0);
    ASSERT_EQ(handOvers.size(), 1);
    EXPECT_EQ(handOvers.first().window, QStringLiteral("typeanswer"));
    EXPECT_EQ(handOvers.first().choiceColumn, 4);

    // Hear word offers the source words.
    f.show(testWindows(f.session, handOvers));
    f.control<QAction>(QStringLiteral("mnuHearWord"))->trigger();
    f.clickCategory(0);
    ASSERT_EQ(handOvers.size(), 2);
    EXPECT_EQ(handOvers.last().window, QStringLiteral("choice"));
    // Hear word opens the choice window on column 3 instead of 4.
    EXPECT_EQ(handOvers.last().choiceColumn, 3);
}

TEST(MainWindowTestTypeTest, WithoutASoundDeviceHearWordIsRefused)
{
    MenuFixture f;
    // With no sound output, the first `show()` closes a frmWarning window once and records
    // NoSoundCard=1 in the user's General section.
    f.soundOutput = false;
    f.show();
    // The first time, the warning window explains it once.
    EXPECT_EQ(f.closer->closed, QStringList { "frmWarning" });
    EXPECT_EQ(f.session.setting(f.session.userSection("General"), "NoSoundCard"),
              QStringLiteral("1"));

    f.control<QAction>(QStringLiteral("mnuHearWord"))->trigger();
    EXPECT_EQ(f.dialogs.texts(),
              QStringList { "As no soundcard was found you will be unable to use the Hear Word "
                            "test method" });
    // The refused hear-word choice leaves the test type, both check marks and the label on
    // multiple choice.
    EXPECT_EQ(f.session.testType, QStringLiteral("multiplechoice"));
    EXPECT_FALSE(f.control<QAction>(QStringLiteral("mnuHearWord"))->isChecked());
    EXPECT_TRUE(f.control<QAction>(QStringLiteral("mnuMultipleChoice"))->isChecked());
    EXPECT_EQ(labelText(f, "lblTestType"), QStringLiteral("Multiple Choice"));

    // Compare needs sound as well.
    bool compareOpened = false;
    // An opener is installed so the Compare button is enabled. Its click is still refused for lack
    // of sound, and the opener never runs.
    f.menu->setWindowOpener(MenuWindow::Compare, [&](FrmMenu &) { compareOpened = true; });
    f.control<QPushButton>(QStringLiteral("cmdCompare_0"))->click();
    EXPECT_FALSE(compareOpened);
    EXPECT_EQ(f.dialogs.texts().last(), QStringLiteral("No sound card was found"));

    // A second start does not warn again.
    f.closer->closed.clear();
    f.menu->saveAndClose();
    f.show();
    EXPECT_TRUE(f.closer->closed.isEmpty());
}

// Runs the same steps with AutoShuffle on and off. `primaries(2)` is category 2's words in stored
// order, so any shuffle shows up as a changed order.
TEST(MainWindowActivationTest, ReturningFromATestShufflesButPracticeDoesNot)
{
    for (const bool autoShuffle : { true, false }) {
        SCOPED_TRACE(autoShuffle ? "AutoShuffle on" : "AutoShuffle off");
        MenuFixture f;
        f.writeCategory(2, 100);
        f.session.saveSetting(f.session.pairSubSection("Testing"), "AutoShuffle",
                              autoShuffle ? "1" : "0");
        const QStringList original = f.primaries(2);
        MenuWindows windows;
        // No-op openers enable the test and practice buttons without opening anything.
        windows.set(MenuWindow::ChoiceTest, [](FrmMenu &) {});
        windows.set(MenuWindow::Practice, [](FrmMenu &) {});
        f.show(windows);
        EXPECT_EQ(labelText(f, "lblShuffle"),
                  autoShuffle ? QStringLiteral("On") : QStringLiteral("Off"));

        // Practice returns to the menu: nothing moves.
        f.control<QPushButton>(QStringLiteral("cmdPractice_0"))->click();
        EXPECT_FALSE(f.menu->isVisible());
        f.reactivate();
        EXPECT_EQ(f.primaries(2), original);

        // A test of food returns: food is shuffled when AutoShuffle is on, and only once.
        f.clickCategory(1);
        EXPECT_FALSE(f.menu->isVisible());
        // The no-op opener cannot mark the return, so the test sets `openedFrom` to "test" as a
        // returning test window would. The shuffle depends on this value.
        f.session.openedFrom = QStringLiteral("test");
        f.reactivate();
        const QStringList afterTest = f.primaries(2);
        if (autoShuffle) {
            EXPECT_NE(afterTest, original);
            // Sorting both lists shows the shuffle only reordered the 100 words; with 100 words,
            // an unchanged order after shuffling is practically excluded.
            QStringList sorted = afterTest;
            std::sort(sorted.begin(), sorted.end());
            QStringList expected = original;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(sorted, expected);
        } else {
            EXPECT_EQ(afterTest, original);
        }
        // A further hide and reactivate must not shuffle again.
        f.menu->hide();
        f.reactivate();
        EXPECT_EQ(f.primaries(2), afterTest);
        EXPECT_TRUE(f.dialogs.shown.isEmpty()) << f.dialogs.texts().join('|').toStdString();
    }
}

// Counts come from the tables only at `show` and when `menuRefreshNeeded` is set. A plain
// reactivation keeps the stale 2 banked even though the table now has 10 of 10.
TEST(MainWindowActivationTest, RecountsOnlyWhenAskedTo)
{
    MenuFixture f;
    f.writeCategory(5, 10, 2);
    f.show();
    EXPECT_EQ(f.cell(5, 3), QStringLiteral("2"));

    f.writeCategory(5, 10, 10);
    f.menu->hide();
    f.reactivate();
    EXPECT_EQ(f.cell(5, 3), QStringLiteral("2"));
    EXPECT_FALSE(f.tickShown(5));

    f.menu->hide();
    f.session.menuRefreshNeeded = true;
    // The refresh clears the flag, and the now fully banked category shows 10 / 0 / 10 with a
    // tick.
    f.reactivate();
    EXPECT_FALSE(f.session.menuRefreshNeeded);
    EXPECT_EQ(f.cell(5, 1), QStringLiteral("10"));
    EXPECT_EQ(f.cell(5, 2), QStringLiteral("0"));
    EXPECT_EQ(f.cell(5, 3), QStringLiteral("10"));
    EXPECT_TRUE(f.tickShown(5));
    EXPECT_EQ(labelText(f, "lblWordsBanked"), QStringLiteral("10"));

    // Emptied again: the tick goes.
    f.writeCategory(5, 0);
    f.menu->hide();
    f.session.menuRefreshNeeded = true;
    f.reactivate();
    EXPECT_FALSE(f.tickShown(5));
}

TEST(MainWindowTablesTest, AMissingCategoryTableEndsTheProgram)
{
    MenuFixture f;
    // Removing category 9's table makes `show` fatal: one OK-only message, exit code 1, the menu
    // hidden, and no TestType written.
    QFile::remove(f.tablePath(9));
    f.show();
    ASSERT_EQ(f.dialogs.shown.size(), 1);
    // The file is looked for whatever its letter case; the message names the path looked for.
    EXPECT_EQ(
        f.dialogs.shown.first().text.toLower(),
        (QDir::toNativeSeparators(f.tablePath(9)) + " is Missing, Unable to continue").toLower());
    EXPECT_EQ(f.dialogs.shown.value(0).buttons, MessageButtons::Ok);
    EXPECT_EQ(f.endedWith, QList<int> { 1 });
    EXPECT_FALSE(f.menu->isVisible());
    // Nothing is saved on the way out.
    EXPECT_EQ(f.session.setting(f.session.pairSection, "TestType"), QString());
}

TEST(MainWindowTablesTest, ADamagedTableIsReportedByNameAndTheRestIsCounted)
{
    MenuFixture f;
    f.writeCategory(1, 4, 1);
    f.writeCategory(2, 10);
    // Category 2's file is overwritten with text that is not a table. Its message names the path,
    // but the program continues.
    TestFiles::write(f.tablePath(2), QByteArray("this is no table at all"));
    f.show();
    ASSERT_EQ(f.dialogs.shown.size(), 1);
    EXPECT_TRUE(f.dialogs.shown.first().text.contains(f.tablePath(2)))
        << f.dialogs.shown.first().text.toStdString();
    EXPECT_TRUE(f.menu->isVisible());
    EXPECT_TRUE(f.endedWith.isEmpty());
    // The damaged category's word cell stays empty, and the total counts only category 1's 4
    // words.
    EXPECT_EQ(f.cell(2, 1), QString());
    EXPECT_EQ(labelText(f, "lblTotalWords"), QStringLiteral("4"));

    // Starting a test on it names the file again, and nothing opens.
    bool opened = false;
    f.menu->setWindowOpener(MenuWindow::ChoiceTest, [&](FrmMenu &) { opened = true; });
    f.clickCategory(1);
    EXPECT_FALSE(opened);
    ASSERT_EQ(f.dialogs.shown.size(), 2);
    // Clicking the damaged category repeats the identical message, and the test opener is not
    // called.
    EXPECT_EQ(f.dialogs.shown.last().text, f.dialogs.shown.first().text);
}

TEST(MainWindowTablesTest, ADamagedCategoryListFallsBackToTheDefaultNames)
{
    MenuFixture f;
    // 40 bytes of 'x' replace the category-name table. The captions fall back to the layout's
    // default names, such as "Food and Eating Out" for button 1 (category 2).
    TestFiles::write(f.session.userDataFolder + QStringLiteral("/cats.dbf"), QByteArray(40, 'x'));
    f.show();
    f.menu->hide();
    f.reactivate(); // captions are reloaded at every activation, the error shown once
    // Exactly one message despite two loads of the captions: the error is reported only once.
    ASSERT_EQ(f.dialogs.shown.size(), 1);
    EXPECT_TRUE(f.dialogs.shown.first().text.contains("cats.dbf"));
    EXPECT_EQ(f.control<QPushButton>(QStringLiteral("cmdCategory_1"))->text(),
              QStringLiteral("Food and Eating Out"));
}

TEST(MainWindowLayoutTest, TitleCaptionsAndSummary)
{
    MenuFixture f;
    // The learner's own name for category 3, written where the bulk window writes it.
    CatsTable(f.session).createIfMissing();
    CatsTable(f.session).writeNameAndKind(3, QStringLiteral("My Body"), L::Kind::Word);
    // With PrimaryChanged set to 1, the language label reads "Spanish-English" and `primaryFirst`
    // is false.
    f.session.saveSetting(f.session.pairSection, "PrimaryChanged", "1");
    f.show();

    EXPECT_EQ(f.menu->windowTitle(), QStringLiteral("Glossarion English-Spanish --- Vocabulary"));
    EXPECT_EQ(f.control<QPushButton>(QStringLiteral("CmdClose_0"))->text(),
              QStringLiteral("E&xit"));
    EXPECT_TRUE(f.control<QPushButton>(QStringLiteral("CmdClose_0"))->isEnabled());
    EXPECT_EQ(f.control<QPushButton>(QStringLiteral("cmdCategory_0"))->text(),
              QStringLiteral("Getting Started"));
    EXPECT_EQ(f.control<QPushButton>(QStringLiteral("cmdCategory_2"))->text(),
              QStringLiteral("My Body"));
    // The last button, index 17, is the hot list, so buttons 0 to 17 map to categories 1 to 18.
    EXPECT_EQ(f.control<QPushButton>(QStringLiteral("cmdCategory_17"))->text(),
              QStringLiteral("Hot List"));
    EXPECT_EQ(f.cell(3, 0), QStringLiteral("My Body"));
    EXPECT_EQ(f.cell(0, 1), QStringLiteral("Words"));
    EXPECT_EQ(f.cell(0, 2), QStringLiteral("Not Banked"));
    EXPECT_EQ(f.cell(0, 3), QStringLiteral("Banked"));
    EXPECT_EQ(f.cell(0, 4), QStringLiteral("Done"));
    EXPECT_EQ(labelText(f, "lblLanguage"), QStringLiteral("Spanish-English"));
    EXPECT_FALSE(f.session.primaryFirst);
    EXPECT_EQ(labelText(f, "lblShuffle"), QStringLiteral("Off"));
    // The date label uses the default locale's long format applied to the fixture's `today`.
    EXPECT_EQ(labelText(f, "lblDate"), QLocale().toString(f.today, "dddd dd MMMM yyyy"));
    EXPECT_EQ(f.session.catsTablePath, f.session.userDataFolder + QStringLiteral("/cats.dbf"));
    EXPECT_EQ(f.session.tkTablePath, f.session.userDataFolder + QStringLiteral("/tk.dbf"));
    // Timekeeping is off in the fixture: the panel says so.
    EXPECT_EQ(labelText(f, "lblToday"), QStringLiteral("Disabled"));
    EXPECT_FALSE(f.control<QLabel>(QStringLiteral("lblState"))->isVisible());
    EXPECT_TRUE(f.menu->findChild<TimeKeeperPanel *>());
    EXPECT_EQ(f.control<QPushButton>(QStringLiteral("cmdDetails"))->toolTip(),
              QStringLiteral("View Timekeeping Records"));
}

// The category buttons are the grid's siblings (screen readers list them as buttons) and cover
// their rows' first cells wherever the window puts the grid.
TEST(MainWindowLayoutTest, CategoryButtonsCoverTheirCellsAndAreListedForScreenReaders)
{
    // Each button's rectangle, mapped into the menu's coordinates, must start at its cell's
    // top-left corner. It must also contain the cell, have the same height, and be at most 2
    // pixels wider.
    MenuFixture f;
    f.show();
    auto *grid = f.control<QTableWidget>(QStringLiteral("FlxSubjects"));
    const auto expectCovered = [&] {
        for (int index = 0; index < 18; ++index) {
            auto *button = f.control<QPushButton>(QStringLiteral("cmdCategory_%1").arg(index));
            EXPECT_TRUE(button->isVisible()) << index;
            const QRect cell = grid->visualItemRect(grid->item(index + 1, 0));
            // Cell rectangles are in viewport coordinates, so the viewport is mapped to the menu
            // before comparing.
            const QRect covered(grid->viewport()->mapTo(f.menu.get(), cell.topLeft()), cell.size());
            const QRect placed(button->mapTo(f.menu.get(), QPoint(0, 0)), button->size());
            EXPECT_EQ(placed.topLeft(), covered.topLeft()) << index;
            EXPECT_TRUE(placed.contains(covered)) << index;
            EXPECT_LE(placed.width(), covered.width() + 2) << index;
            EXPECT_EQ(placed.height(), covered.height()) << index;
        }
    };
    expectCovered();
    // `processEvents` lets the resize and relayout happen before the second check, so the buttons
    // must follow the grid when it moves or grows.
    f.menu->resize(f.menu->width() + 150, f.menu->height() + 90);
    QCoreApplication::processEvents();
    expectCovered();

    // Every button is a child of the window's accessible tree, not hidden in the grid's cells.
    QAccessibleInterface *holder = QAccessible::queryAccessibleInterface(grid->parentWidget());
    ASSERT_TRUE(holder);
    QStringList listed;
    for (int i = 0; i < holder->childCount(); ++i)
        if (holder->child(i)->role() == QAccessible::Button)
            listed << holder->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(listed.contains(QStringLiteral("Getting Started")))
        << listed.join(", ").toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("Hot List"))) << listed.join(", ").toStdString();

    // A cell's column is named by its heading, not by a number.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_TRUE(table && table->tableInterface());
    QStringList columns;
    // Cells in columns 1 to 4 of row 3 must report as column header the text of row 0 of the same
    // column, so a screen reader announces "Words" and not a number.
    for (int column = 1; column < 5; ++column) {
        QAccessibleInterface *cell = table->tableInterface()->cellAt(3, column);
        ASSERT_TRUE(cell && cell->tableCellInterface());
        const auto headers = cell->tableCellInterface()->columnHeaderCells();
        columns << (headers.isEmpty() ? QString() : headers.first()->text(QAccessible::Name));
    }
    EXPECT_EQ(columns,
              QStringList({ grid->item(0, 1)->text(), grid->item(0, 2)->text(),
                            grid->item(0, 3)->text(), grid->item(0, 4)->text() }));
}

TEST(MainWindowLayoutTest, FirstStartOfTimekeepingAsksForTheTarget)
{
    MenuFixture f;
    // With TkEnabled set and no timekeeping table, `show` first closes frmTKSet and creates the
    // table, then closes frmTip.
    f.session.saveSetting(f.session.pairSection, "TkEnabled", "1");
    f.session.saveSetting(f.session.userSection("general"), "ShowTips", "1");
    f.show();
    // The set-up window before the window shows, the tips after.
    EXPECT_EQ(f.closer->closed, (QStringList { "frmTKSet", "frmTip" }));
    EXPECT_TRUE(QFile::exists(f.session.tkTablePath));
    EXPECT_TRUE(f.session.timeKeepingOn);
    EXPECT_TRUE(f.control<QLabel>(QStringLiteral("lblState"))->isVisible());
}

TEST(MainWindowLayoutTest, ChineseFontIsTakenOrAskedFor)
{
    struct Case
    {
        QStringList fonts;
        QString dontAsk;
        QString font; // the machine value afterwards
        bool asked;
    };
    // With a SimSun font installed, that one is taken even though another font is listed first. A
    // lone WenQuanYi font is taken as well. With no font, frmAsk appears only when ChineseFont is
    // "0"; with "1" no question is asked. In all cases the machine value and the session keep the
    // result.
    const QList<Case> cases = {
        { { "Noto Sans CJK SC", "AR PL SimSun Test" }, "", "AR PL SimSun Test", false },
        { { "WenQuanYi Micro Hei" }, "", "WenQuanYi Micro Hei", false },
        { {}, "0", "", true },
        { {}, "1", "", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fonts.join(',').toStdString() + " / " + c.dontAsk.toStdString());
        MenuFixture f;
        f.session.learningLanguage = QStringLiteral("Chineses");
        f.session.chineseLearning = true;
        f.chineseFonts = c.fonts;
        f.session.saveSetting(f.session.userSection("general"), "ChineseFont", c.dontAsk);
        f.show();
        EXPECT_EQ(f.session.machineValue("ChineseFont"), c.font);
        EXPECT_EQ(f.session.chineseFontName, c.font);
        EXPECT_EQ(f.closer->closed.contains("frmAsk"), c.asked);
        // Learning Chinese also switches the test type to hear word and the language label to
        // English-Chinese.
        EXPECT_EQ(f.session.testType, QStringLiteral("hearword"));
        EXPECT_EQ(labelText(f, "lblLanguage"), QStringLiteral("English-Chinese"));
    }
}

TEST(MainWindowMenuTest, LaterWindowsStayDisabledUntilTheyCanBeOpened)
{
    MenuFixture f;
    f.show();
    const QStringList needWindows = { "cmdStandardCategories_0",
                                      "cmdStandardCategories_1",
                                      "cmdPractice_0",
                                      "cmdPractice_1",
                                      "cmdManageMp3_0",
                                      "cmdManageMp3_1",
                                      "cmdPrint_0",
                                      "cmdPrint_1",
                                      "cmdCompare_0",
                                      "cmdCompare_1" };
    // Buttons for the other windows are shown but disabled until an opener for their window is
    // installed.
    for (const QString &name : needWindows) {
        auto *button = f.control<QAbstractButton>(name);
        ASSERT_TRUE(button) << name.toStdString();
        EXPECT_TRUE(button->isVisible()) << name.toStdString();
        EXPECT_FALSE(button->isEnabled()) << name.toStdString();
    }
    const QStringList laterEntries = { "mnuBackup",
                                       "mnuImportWords",
                                       "mnuResetBanked",
                                       "mnuShuffleWords",
                                       "mnuConsolidateWords",
                                       "mnuTestMike",
                                       "mnuLanguageManager",
                                       "mnuOptions",
                                       "mnuDictionary",
                                       "mnuDrills",
                                       "mnuManageCategories",
                                       "mnuPractice",
                                       "mnuMP3",
                                       "mnuPrint",
                                       "mnuCompare",
                                       "mnuDiagnostics",
                                       "mnuCheckForUpdates" };
    for (const QString &name : laterEntries) {
        auto *action = f.control<QAction>(name);
        ASSERT_TRUE(action) << name.toStdString();
        EXPECT_FALSE(action->isEnabled()) << name.toStdString();
    }
    for (const char *name :
         { "mnuClose", "mnuMultipleChoice", "mnuHearWord", "mnuTypeAnswer", "mnuInitialise",
           "mnuContents", "mnuTutorials", "mnuWebsite", "mnuAbout" })
        EXPECT_TRUE(f.control<QAction>(QLatin1String(name))->isEnabled()) << name;
    // The change-password entry is hidden, while the language manager entry stays visible but
    // disabled.
    EXPECT_FALSE(f.control<QAction>(QStringLiteral("mnuChangePassword"))->isVisible());
    EXPECT_TRUE(f.control<QAction>(QStringLiteral("mnuLanguageManager"))->isVisible());

    // A window that arrives enables its entries; Print hides the menu, MP3 from the menu does not.
    QStringList opened;
    // Installing an opener enables the matching entries at once, before any click.
    f.menu->setWindowOpener(MenuWindow::Print, [&](FrmMenu &) { opened << "print"; });
    f.menu->setWindowOpener(MenuWindow::CreateMp3, [&](FrmMenu &) { opened << "mp3"; });
    EXPECT_TRUE(f.control<QAction>(QStringLiteral("mnuPrint"))->isEnabled());
    EXPECT_TRUE(f.control<QToolButton>(QStringLiteral("cmdPrint_1"))->isEnabled());
    // MP3 from the menu keeps the menu visible. Print hides it, and the openers run in click
    // order.
    f.control<QAction>(QStringLiteral("mnuMP3"))->trigger();
    EXPECT_TRUE(f.menu->isVisible());
    f.control<QToolButton>(QStringLiteral("cmdPrint_1"))->click();
    EXPECT_FALSE(f.menu->isVisible());
    EXPECT_EQ(opened, (QStringList { "mp3", "print" }));
}

TEST(MainWindowMenuTest, CheckForUpdatesNeedsTheNetwork)
{
    MenuFixture f;
    // With the network down, the update check shows one message and never calls the opener.
    f.networkUp = false;
    int checks = 0;
    MenuWindows windows;
    windows.set(MenuWindow::UpdateCheck, [&](FrmMenu &) {
        ++checks;
        EXPECT_EQ(f.session.openedFrom, QStringLiteral("askforupdate"));
        // Setting `updateStarted` inside the opener stands for an installation in progress: the
        // menu then hides and the program ends with 0.
        f.session.updateStarted = true;
    });
    f.show(windows);
    f.control<QAction>(QStringLiteral("mnuCheckForUpdates"))->trigger();
    EXPECT_EQ(checks, 0);
    ASSERT_EQ(f.dialogs.shown.size(), 1);
    EXPECT_EQ(f.dialogs.shown.first().title, QStringLiteral("Glossarion Update Check"));

    // An update being installed closes the program.
    f.networkUp = true;
    f.control<QAction>(QStringLiteral("mnuCheckForUpdates"))->trigger();
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(f.menu->isVisible());
    EXPECT_EQ(f.endedWith, QList<int> { 0 });
}

TEST(MainWindowMenuTest, ClosingSavesTheTestTypeAndEndsTheProgram)
{
    MenuFixture f;
    f.show();
    f.control<QAction>(QStringLiteral("mnuTypeAnswer"))->trigger();
    // `close` comes from the window's close box, not from Exit. `qWaitFor` runs the event loop
    // until an exit code is recorded. The test type is still saved, and `laidOut` goes back to
    // false.
    f.menu->close(); // the title bar's close box
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.endedWith.isEmpty(); }));
    EXPECT_FALSE(f.menu->isVisible());
    EXPECT_EQ(f.endedWith, QList<int> { 0 });
    EXPECT_EQ(f.session.setting(f.session.pairSection, "TestType"), QStringLiteral("typeanswer"));
    EXPECT_FALSE(f.menu->laidOut());
}

TEST(MainWindowMenuTest, LanguageManagerTakesOverWithoutEndingTheProgram)
{
    MenuFixture f;
    bool menuVisibleThen = false;
    MenuWindows windows;
    // The opener records the menu's visibility at the moment it is called; the menu must still be
    // up then, with `openedFrom` "menu".
    windows.set(MenuWindow::LanguageManager, [&](FrmMenu &menu) {
        menuVisibleThen = menu.isVisible();
        EXPECT_EQ(f.session.openedFrom, QStringLiteral("menu"));
    });
    f.show(windows);
    f.control<QAction>(QStringLiteral("mnuHearWord"))->trigger();
    f.control<QAction>(QStringLiteral("mnuLanguageManager"))->trigger();
    // The manager is shown while the menu is still up, then the menu closes.
    EXPECT_TRUE(menuVisibleThen);
    EXPECT_FALSE(f.menu->isVisible());
    EXPECT_TRUE(f.endedWith.isEmpty());
    EXPECT_EQ(f.session.setting(f.session.pairSection, "TestType"), QStringLiteral("hearword"));

    // Loading a language shows the same window again, started afresh.
    f.session.menuRefreshNeeded = true;
    f.menu->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.menu->laidOut(); }));
    EXPECT_TRUE(f.control<QAction>(QStringLiteral("mnuHearWord"))->isChecked());
}

TEST(MainWindowMenuTest, AutomaticUpdateCheckRunsWhenItIsDue)
{
    struct Case
    {
        QString updates;
        QString interval;
        QString lastUpdate;
        bool due;
    };
    // Each row gives Updates, UpdateInterval, LastUpdate and whether an automatic check is due.
    // The first two rows differ by one day in the last check, which pins the boundary against the
    // fixture's today. An Updates value other than "1", "Never", or an empty interval means no
    // check.
    const QList<Case> cases = {
        { "1", "7", "2024-03-14", true },  { "1", "7", "2024-03-15", false },
        { "0", "7", "2024-01-01", false }, { "", "Never", "2024-01-01", false },
        { "1", "28", "2024-02-22", true }, { "1", "", "", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.updates + '/' + c.interval + '/' + c.lastUpdate).toStdString());
        MenuFixture f;
        f.session.saveMachineValue("English\\Updates", c.updates);
        f.session.saveMachineValue("English\\UpdateInterval", c.interval);
        f.session.saveMachineValue("English\\LastUpdate", c.lastUpdate);
        QStringList seen;
        MenuWindows windows;
        windows.set(MenuWindow::UpdateCheck, [&](FrmMenu &) { seen << f.session.openedFrom; });
        f.open(windows);
        f.menu->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.menu->laidOut(); }));
        // A due check opens the update window with `openedFrom` set to "autoupdate`, and the value
        // is back to empty once `show` finishes.
        EXPECT_EQ(seen, c.due ? QStringList { "autoupdate" } : QStringList());
        EXPECT_EQ(f.session.openedFrom, QString());
    }
}

TEST(MainWindowReinitialiseTest, ReplacesTheTablesAndEndsTheProgram)
{
    MenuFixture f;
    // User tables hold 3 words per category, and the master tables hold 7. Reinitialising must
    // replace the first with the second.
    f.writeAllCategories(3, 3);
    for (int index = 1; index <= L::Count; ++index)
        f.writeMaster(index, 7);
    const QString data = f.session.userDataFolder;
    TestFiles::write(data + "/audio/food/p1.mp3", "recording");
    for (const char *name : { "rem.dbf", "lsts.dbf" })
        TestFiles::write(data + '/' + name, "x");
    f.show();
    f.control<QAction>(QStringLiteral("mnuTypeAnswer"))->trigger();
    EXPECT_TRUE(QFile::exists(data + "/cats.dbf"));

    // Two Yes answers are queued for the confirmation window; the dialog list must then hold one
    // Yes/No message followed by one OK message.
    f.dialogs.windowAnswers << true << true;
    f.control<QAction>(QStringLiteral("mnuInitialise"))->trigger();
    EXPECT_EQ(f.dialogs.texts(), (QStringList { "t61\nt17\nt185\n             t314", "t324" }));
    EXPECT_EQ(f.dialogs.shown.first().buttons, MessageButtons::YesNo);
    EXPECT_EQ(f.dialogs.shown.last().buttons, MessageButtons::Ok);
    for (int index = 1; index <= L::Count; ++index)
        EXPECT_EQ(f.primaries(index).size(), 7) << index;
    // The audio folder and the four user tables are removed, `userDataReset` and Initialised are
    // set, and the program ends with 0.
    EXPECT_FALSE(QFile::exists(data + "/audio"));
    for (const char *name : { "tk.dbf", "rem.dbf", "cats.dbf", "lsts.dbf" })
        EXPECT_FALSE(QFile::exists(data + '/' + name)) << name;
    EXPECT_TRUE(f.session.userDataReset);
    EXPECT_EQ(f.session.setting(f.session.pairSection, "Initialised"), QStringLiteral("1"));
    // Saving on the way out keeps the reset test type.
    EXPECT_EQ(f.session.setting(f.session.pairSection, "TestType"),
              QStringLiteral("multiplechoice"));
    EXPECT_FALSE(f.menu->isVisible());
    EXPECT_EQ(f.endedWith, QList<int> { 0 });

    // The next start begins timekeeping afresh and clears the mark.
    f.session.saveSetting(f.session.pairSection, "TkEnabled", "0");
    f.session.menuRefreshNeeded = true;
    f.show();
    EXPECT_EQ(f.session.setting(f.session.pairSection, "Initialised"), QString());
    EXPECT_EQ(labelText(f, "lblTotalWords"), QString::number(7 * L::Count));
}

TEST(MainWindowReinitialiseTest, NothingIsLostWhenItCannotBeDone)
{
    // "No" stops after the one confirmation. "Yes" without master tables shows a second "box"
    // message saying nothing was changed. Either way, the 3-word tables, the recording and
    // cats.dbf remain, `userDataReset` stays false, and the program does not end.
    for (const bool answerYes : { false, true }) {
        SCOPED_TRACE(answerYes ? "masters missing" : "answered No");
        MenuFixture f;
        f.writeAllCategories(3, 3);
        const QString data = f.session.userDataFolder;
        TestFiles::write(data + "/audio/food/p1.mp3", "recording");
        f.show();
        f.dialogs.windowAnswers << answerYes;
        f.control<QAction>(QStringLiteral("mnuInitialise"))->trigger();

        if (answerYes) {
            ASSERT_EQ(f.dialogs.shown.size(), 2);
            EXPECT_EQ(f.dialogs.shown.last().kind, QStringLiteral("box"));
            EXPECT_TRUE(f.dialogs.shown.last().text.contains("Nothing was changed"))
                << f.dialogs.shown.last().text.toStdString();
        } else {
            EXPECT_EQ(f.dialogs.shown.size(), 1);
        }
        for (int index = 1; index <= L::Count; ++index)
            EXPECT_EQ(f.primaries(index).size(), 3) << index;
        EXPECT_TRUE(QFile::exists(data + "/audio/food/p1.mp3"));
        EXPECT_TRUE(QFile::exists(data + "/cats.dbf"));
        EXPECT_FALSE(f.session.userDataReset);
        EXPECT_TRUE(f.menu->isVisible());
        EXPECT_TRUE(f.endedWith.isEmpty());
    }
}
