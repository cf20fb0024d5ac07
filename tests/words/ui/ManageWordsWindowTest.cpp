/*
 * Drives the word-management window through its category, filter, add, edit, delete and close
 * flows, and checks both the widgets and what ends up in the category tables and recordings
 * folders. Each test opens the window on a combo-box category index and acts through named
 * controls and the click and type helpers. Where the window asks a question, the answer is queued
 * before the action that asks it. The later tests cover the hand-over to the main window on close
 * and outside category services that refill the combo box or close the window.
 */
#include "words/ui/ManageWordsFixture.h"

#include "core/dbf/Table.h"
#include "core/ui/frmImage.h"
#include "study/timekeeping/TimeKeeping.h"
#include "study/ui/StudyClock.h"
#include "support/TestFiles.h"
#include "words/CategoryLayout.h"
#include "words/CatsTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace L = CategoryLayout;

namespace {

// Combo-box indices; the first test shows that index 18 is the Hotlist entry and that index 0 is
// the prompt.
constexpr int Food = 2;
constexpr int FirstPhrases = 14;
constexpr int Custom1 = 15;
constexpr int HotList = 18;

TEST_F(ManageWordsTest, OpensOnTheCategoryPromptWithNothingToEdit)
{
    // A pending action is set before opening, to show that the window clears it once it is up.
    session.pendingAction = QStringLiteral("managewords");
    open();
    auto *categories = control<QComboBox>(QStringLiteral("cmbCategories"));
    // The combo box has 19 items: the Select Category prompt at 0, then categories 1 to 18.
    ASSERT_EQ(categories->count(), 19);
    EXPECT_EQ(categories->itemText(0), QStringLiteral("Select Category"));
    EXPECT_EQ(categories->itemText(18), QStringLiteral("Hotlist"));
    EXPECT_EQ(categories->currentIndex(), 0);
    // With no category chosen, the grid still shows one row, and editing stays off.
    EXPECT_EQ(control<QTableView>(QStringLiteral("flx1"))->model()->rowCount(), 1);
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdAddWord"))->isEnabled());
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdDeleteAll"))->isEnabled());
    EXPECT_FALSE(control<QAction>(QStringLiteral("mnuRenamethiscategory"))->isEnabled());
    EXPECT_FALSE(box(0)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(QStringLiteral("txtFind")));
    EXPECT_TRUE(session.pendingAction.isEmpty()) << "the hand-over ends once the window is up";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Glossarion - Manage Words"));

    // Three special characters from adsc.dbf; the other eight buttons are hidden.
    EXPECT_EQ(control<QPushButton>(QStringLiteral("cmdSC_1"))->text(), QStringLiteral("ñ"));
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdSC_3"))->isHidden());

    // Filtering before a category is chosen is refused with a message instead of running.
    click(QStringLiteral("cmdFind"));
    ASSERT_FALSE(fx.dialogs.shown.isEmpty());
    EXPECT_EQ(fx.dialogs.shown.last().title, QStringLiteral("Filter Words"));
    EXPECT_EQ(fx.dialogs.shown.last().text, QStringLiteral("Select a Category"));
}

TEST_F(ManageWordsTest, FilterOfTwoCapitalsFindsThemAnywhereInTheChosenColumnOnly)
{
    addWord(QStringLiteral("custom1"), QStringLiteral("Cabra"), QStringLiteral("goat"));
    addWord(QStringLiteral("custom1"), QStringLiteral("abrigo"), QStringLiteral("coat"));
    addWord(QStringLiteral("custom1"), QStringLiteral("perro"), QStringLiteral("Kabul dog"));
    addWord(QStringLiteral("custom1"), QStringLiteral("gato"), QStringLiteral("cat"));
    open(Custom1);
    EXPECT_EQ(visiblePrimaries(),
              (QStringList { "abrigo", "Cabra", "gato", "perro" })); // sorted, case ignored

    // The match ignores case: abrigo and Cabra contain "ab", while "Kabul dog" is skipped because
    // only the first column is searched.
    type(-1, QStringLiteral("AB"));
    click(QStringLiteral("cmdFind"));
    EXPECT_EQ(visiblePrimaries(), (QStringList { "abrigo", "Cabra" }));
    EXPECT_TRUE(window->filterActive());
    EXPECT_FALSE(control<QLabel>(QStringLiteral("lblFiltered"))->isHidden());
    EXPECT_TRUE(control<QLabel>(QStringLiteral("lblWordNotFound"))->isHidden());

    // optFind_1 moves the search to the second column, where only "Kabul dog" contains "ab".
    control<QRadioButton>(QStringLiteral("optFind_1"))->click();
    click(QStringLiteral("cmdFind"));
    EXPECT_EQ(visiblePrimaries(), QStringList { "perro" });

    // A filter with no match empties the grid and shows the not-found label next to the filtered
    // one.
    type(-1, QStringLiteral("zz"), true);
    click(QStringLiteral("cmdFind"));
    EXPECT_TRUE(visiblePrimaries().isEmpty());
    EXPECT_FALSE(control<QLabel>(QStringLiteral("lblWordNotFound"))->isHidden());

    // Show All brings back all four words, empties the find box and hides the filtered label.
    click(QStringLiteral("cmdShowAll"));
    EXPECT_EQ(visiblePrimaries().size(), 4);
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("txtFind"))->text().isEmpty());
    EXPECT_TRUE(control<QLabel>(QStringLiteral("lblFiltered"))->isHidden());

    // An empty filter is refused.
    click(QStringLiteral("cmdFind"));
    EXPECT_EQ(shownTexts().last(), QStringLiteral("Enter the text to find"));
    // The refused empty filter leaves all four rows visible.
    EXPECT_EQ(visiblePrimaries().size(), 4);
}

TEST_F(ManageWordsTest, NewWordsTakeTheNextFreeAudioNumbersAndAskForARecount)
{
    open(Custom1);
    // Each pass adds one word with spaces around its primary text and saves it, which leaves
    // adding mode.
    for (const QString &text :
         { QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres") }) {
        click(QStringLiteral("cmdAddWord"));
        EXPECT_TRUE(window->adding());
        EXPECT_EQ(QApplication::focusWidget(), box(0));
        type(0, QStringLiteral("  ") + text + QStringLiteral("  "));
        type(1, text + QStringLiteral("-es"));
        type(2, QStringLiteral("alt ") + text);
        click(QStringLiteral("cmdSave"));
        EXPECT_FALSE(window->adding());
    }
    // Words are stored in adding order, so the word and audio numbers run 1, 2, 3.
    const QList<CategoryTable::Word> stored = words(QStringLiteral("custom1"));
    ASSERT_EQ(stored.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[i].audioNo, i + 1);
        EXPECT_EQ(stored[i].wordNo, i + 1);
        EXPECT_TRUE(stored[i].custom);
        EXPECT_FALSE(stored[i].secRecorded);
    }
    EXPECT_EQ(stored[0].primary, QStringLiteral("uno")) << "texts are stored trimmed";
    EXPECT_EQ(stored[2].alternative, QStringLiteral("alt tres"));
    EXPECT_EQ(window->wordCount(), 3);
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblTotalWords"))->text(), QStringLiteral("3"));
    EXPECT_EQ(visiblePrimaries(), (QStringList { "dos", "tres", "uno" }));
    // The bulk-import hint appears once across the three adds, not once per word.
    EXPECT_EQ(shownTexts().count(QStringLiteral(
                  "If you intend to add a lot of words you are strongly recommended to create "
                  "lists and import them. For more information read the import topic in the "
                  "help file")),
              1)
        << "the hint comes once for the learner and pair";

    // The flag is reset before close, so the check after it proves that close sets the flag.
    session.menuRefreshNeeded = false;
    window->close();
    EXPECT_TRUE(session.menuRefreshNeeded);
    EXPECT_EQ(mainWindowShown, 1);
    // Closing stores the chosen category, 15, under the pair's ManageWords section.
    EXPECT_EQ(session.setting(session.pairSubSection(QStringLiteral("ManageWords")),
                              QStringLiteral("LastCategory")),
              QStringLiteral("15"));
    EXPECT_FALSE(window->studyClock()->isActive());
}

TEST_F(ManageWordsTest, NewWordWithAnEmptyBoxIsRefusedAndNothingStored)
{
    open(Custom1);
    struct Case
    {
        QString primary, secondary, message;
        int focused;
    };
    // A whitespace-only text counts as empty. focused names the box that must hold the focus after
    // the refusal.
    const QList<Case> cases = {
        { QStringLiteral("   "), QStringLiteral("gato"),
          QStringLiteral("Please enter a word in the English box"), 0 },
        { QStringLiteral("cat"), QString(),
          QStringLiteral("Please enter a word in the Spanish box"), 1 },
        { QStringLiteral("cat"), QStringLiteral("  "),
          QStringLiteral("Please enter a word in the Spanish box"), 1 },
    };
    for (const Case &c : cases) {
        click(QStringLiteral("cmdAddWord"));
        type(0, c.primary);
        // An empty secondary text is not typed at all, so the box keeps what Add Word left in it.
        if (!c.secondary.isEmpty())
            type(1, c.secondary);
        click(QStringLiteral("cmdSave"));
        EXPECT_EQ(shownTexts().last(), c.message);
        EXPECT_EQ(QApplication::focusWidget(), box(c.focused)) << c.message.toStdString();
        EXPECT_TRUE(window->adding());
        EXPECT_TRUE(words(QStringLiteral("custom1")).isEmpty());
        // Abort ends the refused add, so the next case starts with a new one.
        click(QStringLiteral("cmdAbort"));
    }
}

TEST_F(ManageWordsTest, EditingStoresTheTextsAsTypedAndAnEmptyAlternative)
{
    addWord(QStringLiteral("custom1"), QStringLiteral("perro"), QStringLiteral("dog"));
    {
        // editWord sets the alternative and the example of record 1, which addWord does not take.
        CategoryTable::Entry entry;
        entry.primary = QStringLiteral("perro");
        entry.secondary = QStringLiteral("dog");
        entry.alternative = QStringLiteral("can");
        entry.example = QStringLiteral("un perro");
        CategoryTable(session, QStringLiteral("custom1")).editWord(1, entry);
    }
    addWord(QStringLiteral("custom1"), QStringLiteral("gato"), QStringLiteral("cat"));
    open(Custom1);
    clickWord(QStringLiteral("perro"));
    EXPECT_EQ(box(2)->text(), QStringLiteral("can"));
    auto *detail = control<QTableWidget>(QStringLiteral("flx2"));
    EXPECT_EQ(detail->item(3, 1)->text(), QStringLiteral("un perro"));
    EXPECT_EQ(detail->item(3, 1)->toolTip(), QStringLiteral("un perro"));
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdDeleteWord"))->isEnabled());

    // Clearing the alternative and replacing the secondary creates a pending change. This locks
    // the grid, Delete and Add until Save or Abort.
    type(2, QString(), true);
    type(1, QStringLiteral("doggy"), true);
    EXPECT_TRUE(window->changesPending());
    EXPECT_FALSE(control<QTableView>(QStringLiteral("flx1"))->isEnabled())
        << "no other word can be chosen before Save or Abort";
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdDeleteWord"))->isEnabled());
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdAddWord"))->isEnabled());
    click(QStringLiteral("cmdSave"));

    const auto stored = word(QStringLiteral("custom1"), QStringLiteral("perro"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->secondary, QStringLiteral("doggy"));
    EXPECT_TRUE(stored->alternative.isEmpty());
    // The example, not touched by the edit, is saved unchanged.
    EXPECT_EQ(stored->example, QStringLiteral("un perro"));
    EXPECT_EQ(word(QStringLiteral("custom1"), QStringLiteral("gato"))->secondary,
              QStringLiteral("cat"));
    EXPECT_TRUE(control<QTableView>(QStringLiteral("flx1"))->isEnabled());
    EXPECT_FALSE(window->changesPending());

    // Abort drops a change; closing with a change pending asks first.
    clickWord(QStringLiteral("gato"));
    type(1, QStringLiteral("kitty"), true);
    // With No as the queued answer to Save Changes, close leaves the window visible. The Abort
    // that follows drops "kitty".
    fx.dialogs.boxAnswers.enqueue(DialogResult::No);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(fx.dialogs.shown.last().title, QStringLiteral("Save Changes"));
    click(QStringLiteral("cmdAbort"));
    EXPECT_EQ(word(QStringLiteral("custom1"), QStringLiteral("gato"))->secondary,
              QStringLiteral("cat"));
    EXPECT_TRUE(control<QTableView>(QStringLiteral("flx1"))->isEnabled());
}

// The detail rows' tool tips show a learner's texts as written, never as markup.
TEST_F(ManageWordsTest, DetailToolTipsShowTextsAsWritten)
{
    const QString word = QStringLiteral("<b>x</b>");
    const QString example = QStringLiteral("a < b & <i>c</i>\nline two");
    addWord(QStringLiteral("custom1"), word, QStringLiteral("plain"));
    {
        CategoryTable::Entry entry;
        entry.primary = word;
        entry.secondary = QStringLiteral("plain");
        entry.example = example;
        CategoryTable(session, QStringLiteral("custom1")).editWord(1, entry);
    }
    open(Custom1);
    clickWord(word);
    auto *detail = control<QTableWidget>(QStringLiteral("flx2"));
    // What a tool tip shows: rich text rendered, anything else as it is.
    const auto shown = [](const QString &tip) {
        if (!Qt::mightBeRichText(tip))
            return tip;
        QTextDocument document;
        document.setHtml(tip);
        return document.toPlainText();
    };
    // Rows 0, 1 and 3 are checked; in each, both columns' tool tips must show the learner's text
    // exactly.
    for (const auto &[row, text] :
         { std::pair { 0, word }, std::pair { 1, QStringLiteral("plain") },
           std::pair { 3, example } }) {
        EXPECT_EQ(detail->item(row, 1)->text(), text);
        for (int column : { 0, 1 })
            EXPECT_EQ(shown(detail->item(row, column)->toolTip()), text) << row << column;
    }
}

TEST_F(ManageWordsTest, HotListWordsCanBeDeletedButNotEdited)
{
    fx.writeCategory(L::HotList, 3);
    open(HotList);
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdAddWord"))->isEnabled());
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdRename"))->isHidden());
    clickWord(QStringLiteral("p18-2"));
    // All four boxes of a hot-list entry are off and Add Word stays off, but Delete still removes
    // the entry from the table and the grid.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(box(i)->isEnabled()) << i;
    EXPECT_EQ(box(0)->text(), QStringLiteral("p18-2"));
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdAddWord"))->isEnabled());
    click(QStringLiteral("cmdDeleteWord"));
    EXPECT_EQ(fx.primaries(L::HotList), (QStringList { "p18-1", "p18-3" }));
    EXPECT_EQ(window->wordCount(), 2);
    EXPECT_EQ(visiblePrimaries(), (QStringList { "p18-1", "p18-3" }));
}

TEST_F(ManageWordsTest, DeletingALearnersWordRemovesItsOwnRecordingsOnly)
{
    // Writes p1, s1, p2 and s2 into custom1 and a p1.mp3 of the same name into custom2.
    for (int n = 1; n <= 2; ++n)
        for (const char *side : { "p", "s" })
            TestFiles::write(recording(QStringLiteral("custom1"),
                                       QStringLiteral("%1%2.mp3").arg(QLatin1String(side)).arg(n)),
                             "sound");
    TestFiles::write(recording(QStringLiteral("custom2"), QStringLiteral("p1.mp3")), "sound");
    addWord(QStringLiteral("custom1"), QStringLiteral("uno"), QStringLiteral("one"),
            recording(QStringLiteral("custom1"), QStringLiteral("p1.mp3")),
            recording(QStringLiteral("custom1"), QStringLiteral("s1.mp3")));
    addWord(QStringLiteral("custom1"), QStringLiteral("dos"), QStringLiteral("two"),
            recording(QStringLiteral("custom1"), QStringLiteral("p2.mp3")));
    open(Custom1);
    clickWord(QStringLiteral("uno"));
    click(QStringLiteral("cmdDeleteWord"));

    // Deleting uno removes only p1.mp3 and s1.mp3. s2.mp3 is referenced by no word but remains,
    // and custom2's p1.mp3 also survives.
    EXPECT_EQ(fx.primaries(L::FirstCustom), QStringList { "dos" });
    EXPECT_FALSE(QFile::exists(recording(QStringLiteral("custom1"), QStringLiteral("p1.mp3"))));
    EXPECT_FALSE(QFile::exists(recording(QStringLiteral("custom1"), QStringLiteral("s1.mp3"))));
    EXPECT_TRUE(QFile::exists(recording(QStringLiteral("custom1"), QStringLiteral("p2.mp3"))));
    EXPECT_TRUE(QFile::exists(recording(QStringLiteral("custom1"), QStringLiteral("s2.mp3"))));
    EXPECT_TRUE(QFile::exists(recording(QStringLiteral("custom2"), QStringLiteral("p1.mp3"))));
    EXPECT_TRUE(window->wordsChanged());
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdDeleteWord"))->isEnabled());
}

TEST_F(ManageWordsTest, DeletingAWordKeepsTheRecordingItsHotListCopyPlays)
{
    const QString prim = recording(QStringLiteral("custom1"), QStringLiteral("p1.mp3"));
    const QString sec = recording(QStringLiteral("custom1"), QStringLiteral("s1.mp3"));
    TestFiles::write(prim, "sound");
    TestFiles::write(sec, "sound");
    addWord(QStringLiteral("custom1"), QStringLiteral("uno"), QStringLiteral("one"), prim, sec);
    // The hot-list copy references the primary file only, so the secondary file is still deleted.
    writeHotListCopy(QStringLiteral("uno"), QStringLiteral("one"), prim);
    open(Custom1);
    clickWord(QStringLiteral("uno"));
    click(QStringLiteral("cmdDeleteWord"));

    EXPECT_TRUE(words(QStringLiteral("custom1")).isEmpty());
    EXPECT_TRUE(QFile::exists(prim)) << "the hot list's copy still plays it";
    EXPECT_FALSE(QFile::exists(sec));
}

TEST_F(ManageWordsTest, EmptyTableShowsOneEmptyRowAndNoDeleteAll)
{
    // Food holds two words, so Delete All shows; the empty custom1 category then hides it.
    fx.writeCategory(Food, 2);
    open(Food);
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdDeleteAll"))->isHidden());
    choose(Custom1);
    const QAbstractItemModel *grid = control<QTableView>(QStringLiteral("flx1"))->model();
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_TRUE(grid->index(0, 1).data().toString().isEmpty());
    EXPECT_EQ(window->wordCount(), 0);
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblTotalWords"))->text(), QStringLiteral("0"));
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdDeleteAll"))->isHidden());
    // Clicking the placeholder row selects no word, so Delete and the boxes stay off.
    clickRow(0);
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdDeleteWord"))->isEnabled())
        << "the empty row holds no word";
    EXPECT_FALSE(box(0)->isEnabled());
}

TEST_F(ManageWordsTest, DeleteAllAsksAndEmptiesTheCategory)
{
    fx.writeCategory(Food, 3);
    open(Food);
    // A false answer to the confirmation leaves all three words in place.
    fx.dialogs.windowAnswers.enqueue(false);
    click(QStringLiteral("cmdDeleteAll"));
    EXPECT_EQ(shownTexts().last(), QStringLiteral("Delete every word of this category?"));
    EXPECT_EQ(fx.primaries(Food).size(), 3);

    // A true answer empties the table, turns Delete All off, reduces the grid to its placeholder
    // row and flags the change for the main window.
    fx.dialogs.windowAnswers.enqueue(true);
    click(QStringLiteral("cmdDeleteAll"));
    EXPECT_TRUE(fx.primaries(Food).isEmpty());
    EXPECT_EQ(window->wordCount(), 0);
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdDeleteAll"))->isEnabled());
    EXPECT_EQ(control<QTableView>(QStringLiteral("flx1"))->model()->rowCount(), 1);
    EXPECT_TRUE(window->wordsChanged()) << "the main window must recount the emptied category";
}

TEST_F(ManageWordsTest, MissingOrDamagedTableIsReportedAndTheGridKeepsItsCategory)
{
    fx.writeCategory(Food, 2);
    open(Food);
    // Category 3's table is removed, so choosing it shows a critical error with the path, and the
    // combo box returns to Food.
    const QString missing = fx.tablePath(3);
    QFile::remove(missing);
    choose(3);
    ASSERT_FALSE(fx.dialogs.shown.isEmpty());
    EXPECT_EQ(fx.dialogs.shown.last().title, QStringLiteral("Error"));
    EXPECT_EQ(fx.dialogs.shown.last().text,
              missing + QStringLiteral(" not found. Unable to continue"));
    EXPECT_EQ(fx.dialogs.shown.last().icon, MessageIcon::Critical);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbCategories"))->currentIndex(), Food);
    EXPECT_EQ(visiblePrimaries(), (QStringList { "p2-1", "p2-2" }));

    // A file of 35 plain-text bytes cannot be read as a table, and the error text starts with its
    // path.
    TestFiles::write(fx.tablePath(4), QByteArray("not a table at all, just some bytes", 35));
    choose(4);
    EXPECT_EQ(fx.dialogs.shown.last().title, QStringLiteral("Error"));
    EXPECT_TRUE(fx.dialogs.shown.last().text.startsWith(fx.tablePath(4)))
        << fx.dialogs.shown.last().text.toStdString();
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbCategories"))->currentIndex(), Food);

    // The words shown still belong to the table the grid came from.
    clickWord(QStringLiteral("p2-1"));
    click(QStringLiteral("cmdDeleteWord"));
    EXPECT_EQ(fx.primaries(Food), QStringList { "p2-2" });
}

TEST_F(ManageWordsTest, EntryLengthFollowsTheKindOfTheMainWindowsCategory)
{
    // phraseCategory sets the typing limit, 57 characters for phrases and 27 otherwise, and the
    // study clock's idle limit, 60 or 10.
    for (const bool phrases : { false, true }) {
        session.phraseCategory = phrases;
        open(FirstPhrases);
        const int length = phrases ? 57 : 27;
        click(QStringLiteral("cmdAddWord"));
        type(0, QString(70, QLatin1Char('x')));
        EXPECT_EQ(box(0)->text().size(), length);
        // Pasted emoji count as one character each and are never cut in half.
        const QString smile = QString::fromUtf8("😀");
        box(1)->setFocus();
        QApplication::clipboard()->setText(smile.repeated(70));
        QTest::keyClick(box(1), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box(1)->text(), smile.repeated(length));
        EXPECT_EQ(window->studyClock()->idleLimit(), phrases ? 60 : 10);
        EXPECT_TRUE(window->studyClock()->isActive());
        click(QStringLiteral("cmdAbort"));
        // Dropping the window makes the next pass open a new one under the other phraseCategory
        // setting.
        window.reset();
    }
}

TEST_F(ManageWordsTest, StoredTextLongerThanTheTypingLimitIsSavedWhole)
{
    // The phrase is 49 characters long, above the 27-character limit that applies when
    // phraseCategory is false.
    const QString phrase = QStringLiteral("Could you tell me the way to the station, please?");
    addWord(QStringLiteral("firstphrases"), phrase, QStringLiteral("¿Me dice el camino?"));
    session.phraseCategory = false;
    open(FirstPhrases);
    clickWord(phrase);
    EXPECT_EQ(box(0)->text(), phrase);
    type(2, QStringLiteral("polite"));
    click(QStringLiteral("cmdSave"));
    const auto stored = word(QStringLiteral("firstphrases"), phrase);
    // The lookup uses the full text, so a cut primary would not be found.
    ASSERT_TRUE(stored) << "the primary text was cut";
    EXPECT_EQ(stored->alternative, QStringLiteral("polite"));

    click(QStringLiteral("cmdAddWord"));
    // A new word is typed under the limit again: of 30 characters, 27 remain.
    type(0, QString(30, QLatin1Char('y')));
    EXPECT_EQ(box(0)->text(), QString(27, QLatin1Char('y')))
        << "a new word has the typing limit again";
}

TEST_F(ManageWordsTest, SpecialCharacterGoesToTheCaretOfTheLastBoxUsed)
{
    open(Custom1);
    click(QStringLiteral("cmdAddWord"));
    type(1, QStringLiteral("mana"));
    // The caret at 2 in "mana" makes ñ go between "ma" and "na", and the caret moves to 3, after
    // the inserted character.
    box(1)->setCursorPosition(2);
    control<QPushButton>(QStringLiteral("cmdSC_1"))->click();
    EXPECT_EQ(box(1)->text(), QStringLiteral("mañna"));
    EXPECT_EQ(box(1)->cursorPosition(), 3);
    EXPECT_EQ(QApplication::focusWidget(), box(1));
    type(0, QStringLiteral("tomorrow"));
    // Box 0 was typed into last, so ¿ goes to its caret at the end.
    control<QPushButton>(QStringLiteral("cmdSC_2"))->click();
    EXPECT_EQ(box(0)->text(), QStringLiteral("tomorrow¿"));
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdSave"))->isEnabled());
}

TEST_F(ManageWordsTest, ClosingWhileAddingAsksFirst)
{
    open(Custom1);
    click(QStringLiteral("cmdAddWord"));
    // A false answer keeps the window open and the main window hidden; a true answer closes the
    // window and shows the main window once.
    fx.dialogs.windowAnswers.enqueue(false);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(shownTexts().last(), QStringLiteral("Leave without saving the new word?"));
    EXPECT_EQ(mainWindowShown, 0);
    fx.dialogs.windowAnswers.enqueue(true);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(mainWindowShown, 1);
    // An aborted add changed no word, so it must not request a menu refresh for word changes.
    EXPECT_FALSE(session.menuRefreshNeeded && window->wordsChanged());
}

TEST_F(ManageWordsTest, StudyTimeCountedHereIsKeptWhenTheWindowCloses)
{
    session.timeKeepingOn = true;
    session.tkTablePath = session.userDataFolder + QStringLiteral("/tk.dbf");
    open(Custom1);
    // Closing moves the seconds into today's time-keeping figures and resets the session counter
    // to 0.
    session.studySeconds = 7; // as the study clock counted them
    window->close();
    EXPECT_EQ(session.studySeconds, 0);
    EXPECT_EQ(TimeKeeping(session, fx.dialogs).figures().todaySeconds, 7);
}

TEST_F(ManageWordsTest, MenuEntriesOfLaterWindowsStayVisibleButDisabled)
{
    open(Food);
    // These entries stay visible but are off in this window, while the microphone test entry stays
    // on.
    for (const char *name :
         { "mnuRenamethiscategory", "mnuRenameallcategories", "mnuDeleteAllCats" }) {
        auto *action = control<QAction>(QLatin1String(name));
        EXPECT_TRUE(action->isVisible()) << name;
        EXPECT_FALSE(action->isEnabled()) << name;
    }
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdRename"))->isEnabled());
    EXPECT_TRUE(control<QAction>(QStringLiteral("mnuTestMike"))->isEnabled());
}

TEST_F(ManageWordsTest, MainWindowOpensTheWindowAndIsShownAgainAfterIt)
{
    fx.writeCategory(Custom1, 0);
    MenuWindows windows;
    // Registers the opener for the ManageWords menu entry, passing the menu as the window's
    // parent.
    windows.set(MenuWindow::ManageWords,
                [this](FrmMenu &menu) { frmManageWords::openFor(session, fx.dialogs, &menu); });
    FrmMenu &menu = fx.show(std::move(windows));
    // The first standard-categories button opens the window: the menu hides, the window is
    // maximized and the pending action is cleared.
    fx.control<QPushButton>(QStringLiteral("cmdStandardCategories_0"))->click();
    auto *opened = visibleWindow<frmManageWords>();
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(opened->isMaximized());
    EXPECT_TRUE(session.pendingAction.isEmpty());

    opened->findChild<QComboBox *>(QStringLiteral("cmbCategories"))->setCurrentIndex(Custom1);
    opened->findChild<QPushButton *>(QStringLiteral("cmdAddWord"))->click();
    QTest::keyClicks(opened->findChild<QLineEdit *>(QStringLiteral("txtSelected_0")),
                     QStringLiteral("hola"));
    QTest::keyClicks(opened->findChild<QLineEdit *>(QStringLiteral("txtSelected_1")),
                     QStringLiteral("hello"));
    opened->findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
    opened->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    // The menu returns through the event loop, so the test waits for it. The extra 50 ms lets the
    // closed window finish before the check that none is visible.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    QTest::qWait(50);
    EXPECT_EQ(visibleWindow<frmManageWords>(), nullptr);
    // The main window's count for Custom1 reads 1, for the one word saved.
    EXPECT_EQ(fx.cell(Custom1, 1), QStringLiteral("1")) << "the main window recounted";
}

TEST_F(ManageWordsTest, RightClickOffersThePictureOfTheWord)
{
    fx.writeCategory(Food, 2);
    {
        // Gives Food's second record an image name and an image set. The block ends the table's
        // scope before the window opens.
        dbf::Table table(fx.tablePath(Food), dbf::OpenMode::ReadWrite, session.databaseKey);
        table.go(2);
        table.field(L::Image).assign(QStringLiteral("cheese"));
        table.field(L::ImageSet).assign(QStringLiteral("food"));
    }
    open(Food);
    auto *grid = control<QTableView>(QStringLiteral("flx1"));
    const QPoint at
        = grid->visualRect(grid->model()->index(rowOf(QStringLiteral("p2-2")), 1)).center();
    // Emitting the request at the centre of p2-2's cell selects that word and opens the pop-up
    // menu.
    emit grid->customContextMenuRequested(at);
    auto *popUp = control<QMenu>(QStringLiteral("mnuPopUp"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return popUp->isVisible(); }));
    EXPECT_EQ(box(0)->text(), QStringLiteral("p2-2")) << "the clicked word is selected";
    EXPECT_EQ(control<QTableWidget>(QStringLiteral("flx2"))->item(9, 1)->text(),
              QStringLiteral("Yes"));
    auto *viewImage = control<QAction>(QStringLiteral("mnuViewImage"));
    EXPECT_TRUE(viewImage->isEnabled());
    // The pop-up is hidden before the action is triggered, so only the image window is left to
    // close.
    popUp->hide();
    viewImage->trigger();
    EXPECT_EQ(fx.closer->closed, QStringList { "frmImage" });

    clickWord(QStringLiteral("p2-1"));
    emit grid->customContextMenuRequested(
        grid->visualRect(grid->model()->index(rowOf(QStringLiteral("p2-1")), 1)).center());
    // p2-1 has no picture, so View Image is off.
    EXPECT_FALSE(viewImage->isEnabled()) << "a word without a picture";
    popUp->hide();
}

TEST_F(ManageWordsTest, EditingUnderAFilterKeepsTheFilteredRowsAfterSorting)
{
    for (const char *text : { "zeta", "alfa", "beta", "gamma" })
        addWord(QStringLiteral("custom1"), QLatin1String(text), QLatin1String(text));
    open(Custom1);
    // "ta" matches beta and zeta. After the edit, "ateta" still contains "ta", so it stays visible
    // and sorts first.
    type(-1, QStringLiteral("ta"));
    click(QStringLiteral("cmdFind"));
    EXPECT_EQ(visiblePrimaries(), (QStringList { "beta", "zeta" }));
    clickWord(QStringLiteral("zeta"));
    type(0, QStringLiteral("ateta"), true);
    click(QStringLiteral("cmdSave"));
    EXPECT_EQ(visiblePrimaries(), (QStringList { "ateta", "beta" }));
    EXPECT_TRUE(window->filterActive());
}

// A change that a filter or another category drops ends the edit: the words can be chosen again.
TEST_F(ManageWordsTest, EditDroppedByAFilterOrAnotherCategoryLeavesTheGridUsable)
{
    for (const char *text : { "alfa", "beta" })
        addWord(QStringLiteral("custom1"), QLatin1String(text), QLatin1String(text));
    addWord(QStringLiteral("custom2"), QStringLiteral("gamma"), QStringLiteral("gamma"));
    // Two ways to drop an unsaved edit: run a filter, or choose the next category.
    const QList<std::function<void()>> dropEdit = {
        [&] {
            type(-1, QStringLiteral("a"));
            click(QStringLiteral("cmdFind"));
        },
        [&] { choose(Custom1 + 1); },
    };
    // The window opens with no category, and each pass chooses custom1 itself.
    open();
    for (int i = 0; i < dropEdit.size(); ++i) {
        choose(Custom1);
        clickWord(QStringLiteral("alfa"));
        type(1, QStringLiteral("changed"), true);
        ASSERT_FALSE(control<QTableView>(QStringLiteral("flx1"))->isEnabled());
        dropEdit.at(i)();
        EXPECT_FALSE(window->changesPending()) << i;
        EXPECT_TRUE(control<QTableView>(QStringLiteral("flx1"))->isEnabled()) << i;
        // Clicking the last visible word and reading it back proves that the grid accepts a choice
        // again.
        const QString next = visiblePrimaries().last();
        clickWord(next);
        EXPECT_EQ(box(0)->text(), next) << i;
    }
    // Neither dropped edit reached the table, so alfa keeps its secondary text.
    EXPECT_EQ(word(QStringLiteral("custom1"), QStringLiteral("alfa"))->secondary,
              QStringLiteral("alfa"));
}

TEST_F(ManageWordsTest, CategoryWindowsRefillTheBoxAndAllWordsGoneClosesTheWindow)
{
    frmManageWords::Services services;
    int renamed = 0;
    // The rename service writes "Birds" as the name of category 15, and the window must then
    // refill the combo box and the caption from it.
    services.renameCategory = [&] {
        ++renamed;
        CatsTable(session).writeNameAndKind(Custom1, QStringLiteral("Birds"), L::Kind::Word);
    };
    // The delete-all service empties every category and sets the gotomenu action, which makes the
    // window close.
    services.deleteAllWords = [&] {
        for (int index = 1; index <= L::Count; ++index)
            fx.writeCategory(index, 0);
        session.pendingAction = QStringLiteral("gotomenu");
    };
    services.showMainWindow = [&] { ++mainWindowShown; };
    services.soundOutputPresent = [] { return false; };
    // The category list is created before the window opens, because the window fills its combo box
    // from it.
    CatsTable(session).createIfMissing();
    fx.writeCategory(Custom1, 2);
    window = std::make_unique<frmManageWords>(session, fx.dialogs, services);
    window->show();
    choose(Custom1);
    auto *rename = control<QAction>(QStringLiteral("mnuRenamethiscategory"));
    ASSERT_TRUE(rename->isEnabled());
    rename->trigger();
    EXPECT_EQ(renamed, 1);
    auto *categories = control<QComboBox>(QStringLiteral("cmbCategories"));
    EXPECT_EQ(categories->currentIndex(), Custom1);
    EXPECT_EQ(categories->itemText(Custom1), QStringLiteral("Birds"));
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblCategorys"))->text(), QStringLiteral("Birds"));

    // An add is pending when delete-all runs, yet the window closes, consumes the action, shows
    // the main window once and requests a menu refresh.
    click(QStringLiteral("cmdAddWord"));
    control<QAction>(QStringLiteral("mnuDeleteAllCats"))->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(session.pendingAction.isEmpty());
    EXPECT_EQ(mainWindowShown, 1);
    EXPECT_TRUE(session.menuRefreshNeeded);
}

} // namespace
