/*
 * Drives the bulk category windows against a MenuFixture whose categories each start with three
 * words: renaming one category, renaming all of them, deleting everything from the manage-words
 * window, resetting banked words and shuffling from the main window, and consolidating lists. Each
 * test builds its window on the fixture's session and works the controls by object name. It then
 * checks what was stored through CatsTable, the category tables, the companion files and the
 * session flags. Messages land in fx.dialogs, so any answer they need must be queued before the
 * action that asks. Modal dialogs are driven from a ModalActions callback, which returns false for
 * dialogs it does not handle.
 */
#include "support/WindowChild.h"
#include "words/ui/frmConsolidate.h"
#include "words/ui/frmDeleteAll.h"
#include "words/ui/frmManageWords.h"
#include "words/ui/frmRenameAll.h"
#include "words/ui/frmRenameCategory.h"
#include "words/ui/frmResetBanked.h"

#include "app/MenuFixture.h"
#include "words/CatsTable.h"
#include "words/CompanionTables.h"
#include "words/WordImport.h"
#include "words/ui/ModalActions.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace L = CategoryLayout;

namespace {

class BulkWindowsTest : public ::testing::Test
{
protected:
    BulkWindowsTest()
    {
        // The category list is created before the categories are written. The loop then fills
        // categories 1 to L::Count inclusive, since they are numbered from 1, each with three
        // words, two of them banked; the reset test's count of 2 for the untouched body category
        // and the consolidate grid's 48 for 16 word categories bear these numbers out.
        CatsTable(session).createIfMissing();
        for (int i = 1; i <= L::Count; ++i)
            fx.writeCategory(i, 3, 2);
    }

    // Sends a real left-button press and release through QTest to the push button with that object
    // name; it takes any widget, so it serves modal dialogs too.
    static void click(QWidget *window, const QString &button)
    {
        QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
    }
    // Builds a fresh CatsTable on each call, so every assertion reads what the window has just
    // stored; the list is zero-based, so names()[14] is category 15.
    QStringList names() const { return CatsTable(session).names(); }

    MenuFixture fx;
    // Refers into fx, so fx must stay declared before it, because members are initialised in
    // declaration order.
    Session &session = fx.session;
};

TEST_F(BulkWindowsTest, RenameOneCategoryRefusesAnothersNameAndSetsTheKind)
{
    // windowCategory picks the category the window renames: custom1 is category 15, shown as
    // "Custom 1" and held at names()[14]. optType_0 being checked means it starts as a word
    // category.
    session.windowCategory = QStringLiteral("custom1");
    frmRenameCategory window(session, fx.dialogs);
    EXPECT_EQ(child<QLineEdit>(&window, QStringLiteral("txtOldName"))->text(),
              QStringLiteral("Custom 1"));
    EXPECT_TRUE(child<QRadioButton>(&window, QStringLiteral("optType_0"))->isChecked());

    // "Home" already names another category, so cmdClose refuses it with a message, leaves the
    // dialog unaccepted and writes nothing.
    child<QLineEdit>(&window, QStringLiteral("txtNewName"))->setText(QStringLiteral("Home"));
    click(&window, QStringLiteral("cmdClose"));
    EXPECT_EQ(fx.dialogs.texts().last(),
              QStringLiteral("You already have a category with this name. Please choose another "
                             "name"));
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(names()[14], QStringLiteral("Custom 1"));

    // Blanks around the new name are trimmed before it is stored, and optType_1 makes the category
    // a phrase one; the session's current title follows the new name.
    child<QLineEdit>(&window, QStringLiteral("txtNewName"))->setText(QStringLiteral(" Sayings "));
    child<QRadioButton>(&window, QStringLiteral("optType_1"))->setChecked(true);
    click(&window, QStringLiteral("cmdClose"));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(names()[14], QStringLiteral("Sayings"));
    EXPECT_EQ(CatsTable(session).kinds()[14], L::Kind::Phrase);
    EXPECT_EQ(session.currentCategoryTitle, QStringLiteral("Sayings"));
    // Spreading now counts it among the phrase categories.
    EXPECT_EQ(WordImport::spreadTargets(session, L::Kind::Phrase), (QList<int> { 14, 15 }));

    // Its own name, unchanged, is accepted.
    frmRenameCategory again(session, fx.dialogs);
    // windowCategory is still custom1, so this window edits the same category, and the duplicate
    // check skips the category being renamed.
    child<QLineEdit>(&again, QStringLiteral("txtNewName"))->setText(QStringLiteral("Sayings"));
    click(&again, QStringLiteral("cmdClose"));
    EXPECT_EQ(again.result(), QDialog::Accepted);
}

TEST_F(BulkWindowsTest, RenameAllChecksBoxesOnLeavingAndOnApply)
{
    frmRenameAll window(session, fx.dialogs);
    // Shown and made active first because the per-box checks run when a box loses focus, and focus
    // only moves inside an active window.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Boxes count from zero: box(13) is category 14, First Phrases, already marked as phrases, and
    // box(2) is category 3, The Body.
    auto box
        = [&](int i) { return child<QLineEdit>(&window, QStringLiteral("txtOldName_%1").arg(i)); };
    EXPECT_EQ(box(13)->text(), QStringLiteral("First Phrases"));
    EXPECT_TRUE(child<QRadioButton>(&window, QStringLiteral("optPhrases_13"))->isChecked());

    // Leaving an emptied box.
    box(2)->setFocus();
    // An emptied box is refused when focus leaves it; the message appears and focus goes back to
    // the box.
    box(2)->clear();
    box(3)->setFocus();
    EXPECT_EQ(fx.dialogs.texts().last(), QStringLiteral("Please enter a category name"));
    EXPECT_TRUE(box(2)->hasFocus());
    // Leaving a box that names another in other letters: the old text comes back.
    box(2)->setText(QStringLiteral("HOME"));
    // "HOME" matches "Home" once case is ignored, so leaving the box refuses it and puts back the
    // box's previous text.
    box(4)->setFocus();
    EXPECT_EQ(fx.dialogs.texts().last(),
              QStringLiteral("You already have a category with this name"));
    EXPECT_EQ(box(2)->text(), QStringLiteral("The Body"));

    // Apply checks every box again, however the text got there.
    box(9)->setText(QStringLiteral("getting started"));
    // Counting dialogs before Apply shows that it raises exactly one message, titled Change
    // Category Name, and stores nothing, so box 9's category keeps "Time".
    const int shown = int(fx.dialogs.shown.size());
    click(&window, QStringLiteral("cmdApply"));
    EXPECT_EQ(fx.dialogs.shown.size(), shown + 1);
    EXPECT_EQ(fx.dialogs.shown.last().title, QStringLiteral("Change Category Name"));
    EXPECT_EQ(names()[9], QStringLiteral("Time"));

    // With every box valid, the queued Yes answers what Apply asks. The new name and category 5's
    // phrase kind are then both written, and the dialog is accepted.
    box(9)->setText(QStringLiteral("Weather"));
    child<QRadioButton>(&window, QStringLiteral("optPhrases_4"))->setChecked(true);
    fx.dialogs.boxAnswers.enqueue(DialogResult::Yes);
    click(&window, QStringLiteral("cmdApply"));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(names()[9], QStringLiteral("Weather"));
    EXPECT_EQ(CatsTable(session).kinds()[4], L::Kind::Phrase);
}

TEST_F(BulkWindowsTest, DeleteAllFromManageWordsEmptiesEveryTableAndClosesIt)
{
    // Both companion tables get a row, so the test can see Delete All remove their files.
    ImportedListsTable(session).append(QStringLiteral("a.csv"), QStringLiteral("d"));
    RemovedWordsTable(session).append(QStringLiteral("a"), QStringLiteral("b"));
    fx.closer.reset();
    QWidget menu;
    // Opened under a plain widget. The QPointer goes null once the manage window is deleted, which
    // the end of the test waits for.
    frmManageWords *manage = frmManageWords::openFor(session, fx.dialogs, &menu);
    QPointer<frmManageWords> guard(manage);
    QString confirm;
    QString closeCaption;
    // Runs for each modal dialog shown and ignores anything but frmDeleteAll. Inside, it deletes,
    // reads the confirmation label and the cancel button, whose caption has become Close, then
    // closes the dialog.
    ModalActions actions([&](QDialog *dialog) {
        if (!qobject_cast<frmDeleteAll *>(dialog))
            return false;
        click(dialog, QStringLiteral("cmdDelete"));
        confirm = child<QLabel>(dialog, QStringLiteral("lblConfirm"))->text();
        closeCaption = child<QPushButton>(dialog, QStringLiteral("cmdCancel"))->text();
        click(dialog, QStringLiteral("cmdCancel"));
        return true;
    });
    // The menu action shows frmDeleteAll modally, so the callback above finishes all its work
    // before trigger() returns.
    manage->findChild<QAction *>(QStringLiteral("mnuDeleteAllCats"))->trigger();
    EXPECT_EQ(confirm, QStringLiteral("All Words Deleted"));
    EXPECT_EQ(closeCaption, QStringLiteral("Close"));
    // Every category from 1 to L::Count ends with no words; the streamed number names any category
    // that still has some.
    for (int i = 1; i <= L::Count; ++i)
        EXPECT_TRUE(fx.primaries(i).isEmpty()) << i;
    EXPECT_FALSE(QFile::exists(ImportedListsTable(session).path()));
    EXPECT_FALSE(QFile::exists(RemovedWordsTable(session).path()));
    // After deleting, the menu is flagged for a refresh, the manage window deletes itself and no
    // pending action is left behind.
    EXPECT_TRUE(session.menuRefreshNeeded);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
    EXPECT_TRUE(session.pendingAction.isEmpty());
}

TEST_F(BulkWindowsTest, ResetAndShuffleFromTheMainWindow)
{
    fx.closer.reset();
    MenuWindows windows;
    // The main window's ResetBanked entry runs frmResetBanked with the menu as its parent.
    windows.set(MenuWindow::ResetBanked,
                [&](FrmMenu &menu) { frmResetBanked::run(session, fx.dialogs, &menu); });
    // A category name with "&" shows it on its check box.
    CatsTable(session).writeNameAndKind(2, QStringLiteral("Fish & Chips"), L::Kind::Word);
    FrmMenu &menu = fx.show(std::move(windows));
    QString frame;
    QString shownName;
    // Serves both the reset and the shuffle window, which are both frmResetBanked and differ only
    // in their frame title. Apply stays disabled until a box is ticked. The check boxes count from
    // zero, so chkCategory_1 is category 2 (food) and chkCategory_17 is category 18, the hot list.
    const auto tickAndApply = [&](QDialog *dialog) {
        if (!qobject_cast<frmResetBanked *>(dialog))
            return false;
        frame
            = child<QWidget>(dialog, QStringLiteral("fraCategories"))->property("title").toString();
        shownName = child<QCheckBox>(dialog, QStringLiteral("chkCategory_1"))->text();
        EXPECT_FALSE(child<QPushButton>(dialog, QStringLiteral("cmdApply"))->isEnabled());
        child<QCheckBox>(dialog, QStringLiteral("chkCategory_1"))->setChecked(true);
        child<QCheckBox>(dialog, QStringLiteral("chkCategory_17"))->setChecked(true);
        click(dialog, QStringLiteral("cmdApply"));
        click(dialog, QStringLiteral("cmdClose"));
        return true;
    };
    {
        // Each ModalActions lives in its own block, so it stops intercepting before the next
        // action. The queued true is consumed during the reset; the shuffle below queues none.
        ModalActions actions(tickAndApply);
        fx.dialogs.windowAnswers.enqueue(true);
        menu.findChild<QAction *>(QStringLiteral("mnuResetBanked"))->trigger();
    }
    EXPECT_EQ(frame, QStringLiteral("Select the categories to reset"));
    // A QCheckBox reads a single & as a shortcut marker, so the window doubles it.
    EXPECT_EQ(shownName, QStringLiteral("Fish && Chips")); // shown as "Fish & Chips"
    // Only the ticked food and hot list categories lose their banked words; body keeps the two the
    // fixture gave it.
    EXPECT_EQ(CategoryTable(session, QStringLiteral("food")).countWords().banked, 0);
    EXPECT_EQ(CategoryTable(session, QStringLiteral("hotlist")).countWords().banked, 0);
    EXPECT_EQ(CategoryTable(session, QStringLiteral("body")).countWords().banked, 2);
    EXPECT_EQ(fx.dialogs.texts().last(), QStringLiteral("Done")); // text 67

    // With forty words, an unchanged order after shuffling is practically impossible; with three
    // words it would happen once in six shuffles.
    fx.writeCategory(2, 40);
    const QStringList before = fx.primaries(2);
    {
        ModalActions actions(tickAndApply);
        menu.findChild<QAction *>(QStringLiteral("mnuShuffleWords"))->trigger();
    }
    EXPECT_EQ(frame, QStringLiteral("Select the categories to shuffle"));
    // The order differs, yet the sorted lists match exactly, so shuffling neither adds nor drops a
    // word.
    QStringList after = fx.primaries(2);
    EXPECT_NE(after, before);
    after.sort();
    QStringList sorted = before;
    sorted.sort();
    EXPECT_EQ(after, sorted);
    EXPECT_TRUE(session.pendingAction.isEmpty());
}

TEST_F(BulkWindowsTest, ConsolidateChecksTheFolderWritesBothListsAndOpensIt)
{
    QList<QUrl> opened;
    // The injected opener records the URL and reports failure, so cmdOpenFolder falls back to
    // telling the user where the files are.
    frmConsolidate window(session, fx.dialogs, nullptr, [&](const QUrl &url) {
        opened << url;
        return false;
    });
    auto *folder = child<QLineEdit>(&window, QStringLiteral("txtDestination"));
    // The destination starts at the user data folder.
    EXPECT_EQ(folder->text(), session.userDataFolder);

    // A folder that does not exist is refused with a message titled Consolidate Files.
    folder->setText(fx.ui.dir.file(QStringLiteral("nowhere")));
    click(&window, QStringLiteral("cmdConsolidate"));
    EXPECT_EQ(fx.dialogs.shown.last().title, QStringLiteral("Consolidate Files"));

    const QString out = fx.ui.dir.file(QStringLiteral("lists"));
    QDir().mkpath(out);
    folder->setText(out);
    // Consolidating writes one ZIP of words and one of phrases and fills flxResults. It then
    // disables its own button and saves the folder as OutputFolder in the pair's settings.
    click(&window, QStringLiteral("cmdConsolidate"));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/consolidated words.zip")));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/Consolidated Phrases.zip")));
    auto *grid = child<QTableWidget>(&window, QStringLiteral("flxResults"));
    // Row 13 is category 14, First Phrases; row 19 totals its three phrases, and row 20 reports
    // completion.
    EXPECT_EQ(grid->item(13, 1)->text(), QStringLiteral("Phrases"));
    EXPECT_EQ(grid->item(18, 2)->text(), QStringLiteral("48")); // 16 word categories of 3
    EXPECT_EQ(grid->item(19, 2)->text(), QStringLiteral("3"));
    EXPECT_EQ(grid->item(20, 0)->text(), QStringLiteral("Consolidation complete"));
    EXPECT_FALSE(child<QPushButton>(&window, QStringLiteral("cmdConsolidate"))->isEnabled());
    EXPECT_EQ(session.setting(session.pairSection, QStringLiteral("OutputFolder")), out);

    click(&window, QStringLiteral("cmdOpenFolder"));
    EXPECT_EQ(opened, QList<QUrl> { QUrl::fromLocalFile(out) });
    EXPECT_EQ(fx.dialogs.texts().last(),
              QStringLiteral("Unable to open folder. Your files can be found in ") + out);
}

} // namespace
