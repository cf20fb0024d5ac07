/*
 * Tests the import window, which reads a word list from CSV, spreadsheet or ZIP and shows its rows
 * in flx1 beside a chosen category's words. It then applies them to that category or spreads them
 * over categories of one kind. Reading runs in the background: browse() queues the path for the
 * open dialog, clicks Browse and waits until reading() is false, and a hung reader can be
 * cancelled without losing the rows already shown. Applied lists are recorded with the date from
 * the injected today service. The other services count main-window showings and record web pages,
 * so closing and the help links can be checked without side effects.
 */
#include "words/ui/frmImport.h"

#include "app/MenuFixture.h"
#include "support/TestFiles.h"
#include "support/WindowChild.h"
#include "words/CategoryOperations.h"
#include "words/CatsTable.h"
#include "words/CompanionTables.h"
#include "words/ListFiles.h"
#include "words/WordLists.h"
#include "words/ui/ModalActions.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace L = CategoryLayout;

namespace {

class ImportWindowTest : public ::testing::Test
{
protected:
    ImportWindowTest()
    {
        fx.closer.reset();
        CatsTable(session).createIfMissing();
        // Each category holds its three stock words, p<i>-1 … p<i>-3.
        for (int i = 1; i <= L::Count; ++i)
            fx.writeCategory(i, 3);
        // The window's services are replaced so their effects show up here: a counter for showing
        // the main window, a list of pages opened, and a fixed date that the imported-lists table
        // records.
        frmImport::Services services;
        services.showMainWindow = [this] { ++mainShown; };
        services.openWebPage = [this](const QString &address) {
            pages << address;
            return true;
        };
        services.today = [] { return QStringLiteral("13/12/2026"); };
        window = std::make_unique<frmImport>(session, fx.dialogs, services);
        // Shown at once, so the isVisible() checks on its controls mean something.
        window->show();
    }

    template<typename T> T *control(const QString &name) const { return child<T>(*window, name); }
    void click(const QString &button) const
    {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    }
    // For modal dialogs, which the fixture does not hold, the button is found by object name with
    // findChild.
    static void clickIn(QWidget *dialog, const QString &button)
    {
        QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
    }
    // Chooses `path` in the open dialog and waits until the file has been read.
    void browse(const QString &path)
    {
        // The answer is queued before the click because the browse dialog takes the next path
        // answer. Reading runs in the background, hence the wait of up to 20 seconds.
        fx.dialogs.pathAnswers.enqueue(path);
        click(QStringLiteral("cmdBrowse"));
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->reading(); }, 20000));
    }
    QString file(const QString &name, const QByteArray &bytes) const
    {
        const QString path = fx.ui.dir.file(name);
        TestFiles::write(path, bytes);
        return path;
    }
    // Reads one column of flx1 from top to bottom; every row must have an item in that column.
    QStringList column(int c) const
    {
        QStringList cells;
        auto *grid = control<QTableWidget>(QStringLiteral("flx1"));
        for (int r = 0; r < grid->rowCount(); ++r)
            cells << grid->item(r, c)->text();
        return cells;
    }
    QString label(const QString &name) const { return control<QLabel>(name)->text(); }

    MenuFixture fx;
    Session &session = fx.session;
    int mainShown = 0;
    QStringList pages;
    std::unique_ptr<frmImport> window;
};

TEST_F(ImportWindowTest, ACsvListIntoOneCategoryAfterSorting)
{
    // The category combo stays hidden until a list has been read.
    EXPECT_FALSE(control<QComboBox>(QStringLiteral("cmbCategories"))->isVisible());
    // Each line has four fields, with "-" standing for an empty one; the quoted first field keeps
    // its comma.
    browse(file(QStringLiteral("fruit.csv"),
                "pear,pera,-,-\r\n\"apple, red\",manzana,-,una manzana\r\n"));
    EXPECT_EQ(column(1), (QStringList { "pear", "apple, red" }));
    EXPECT_EQ(column(5), (QStringList { "1", "1" }));
    EXPECT_TRUE(control<QComboBox>(QStringLiteral("cmbCategories"))->isVisible());
    EXPECT_EQ(label(QStringLiteral("lblTotalImport")), QStringLiteral("2"));

    // Combo index 15 picks category 15 (custom1), whose three words are listed after the two
    // imported ones.
    control<QComboBox>(QStringLiteral("cmbCategories"))->setCurrentIndex(15);
    EXPECT_EQ(column(1), (QStringList { "pear", "apple, red", "p15-1", "p15-2", "p15-3" }));
    EXPECT_EQ(label(QStringLiteral("lblTotalWords")), QStringLiteral("5"));
    auto *header = control<QTableWidget>(QStringLiteral("flx1"))->horizontalHeader();
    // Two header clicks sort the English column descending, marked "< English": pear comes first,
    // then p15-3 … p15-1, and "apple, red" last.
    emit header->sectionClicked(1);
    emit header->sectionClicked(1);
    EXPECT_EQ(column(1), (QStringList { "pear", "p15-3", "p15-2", "p15-1", "apple, red" }));
    EXPECT_EQ(control<QTableWidget>(QStringLiteral("flx1"))->horizontalHeaderItem(1)->text(),
              QStringLiteral("< English"));

    // Applying appends the imported words in file order after the category's own, whatever the
    // shown sort. The second one, "apple, red", becomes words[4], marked custom and keeping its
    // example from the fourth field.
    click(QStringLiteral("cmdApply"));
    EXPECT_EQ(fx.dialogs.texts().last(), QStringLiteral("Your new words have been imported"));
    EXPECT_EQ(fx.primaries(15), (QStringList { "p15-1", "p15-2", "p15-3", "pear", "apple, red" }));
    const auto words = CategoryTable(session, QStringLiteral("custom1")).readWords();
    EXPECT_TRUE(words[4].custom);
    EXPECT_EQ(words[4].example, QStringLiteral("una manzana"));
    // Afterwards the menu needs refreshing, the grid is emptied, and the file is recorded by name
    // with the fixed date.
    EXPECT_TRUE(session.menuRefreshNeeded);
    EXPECT_EQ(control<QTableWidget>(QStringLiteral("flx1"))->rowCount(), 0);
    const auto lists = ImportedListsTable(session).read();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0].name, QStringLiteral("fruit.csv"));
    EXPECT_EQ(lists[0].date, QStringLiteral("13/12/2026"));

    // The same file again: asked, and No reads nothing.
    fx.dialogs.boxAnswers.enqueue(DialogResult::No);
    // Choosing the same file asks under the Import List title; the queued No leaves the file box
    // and the grid empty.
    browse(fx.ui.dir.file(QStringLiteral("fruit.csv")));
    EXPECT_EQ(fx.dialogs.shown.last().title, QStringLiteral("Import List"));
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("txtFile"))->text().isEmpty());
    EXPECT_EQ(control<QTableWidget>(QStringLiteral("flx1"))->rowCount(), 0);
}

TEST_F(ImportWindowTest, APathTypedIntoTheFileBoxIsReadWithEnter)
{
    auto *box = control<QLineEdit>(QStringLiteral("txtFile"));
    // Types a path into the box, presses Return and waits for the background read.
    const auto type = [&](const QString &path) {
        box->setFocus();
        box->setText(path);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->reading(); }, 20000));
    };
    // A missing file is named in the message, and the box is cleared.
    type(fx.ui.dir.file(QStringLiteral("missing.csv")));
    EXPECT_EQ(fx.dialogs.texts().last(),
              fx.ui.dir.file(QStringLiteral("missing.csv")) + " not found");
    EXPECT_TRUE(box->text().isEmpty());

    // Blanks around a typed path are trimmed before reading.
    type(QStringLiteral("  ") + file(QStringLiteral("typed.csv"), "pear,pera,-,-\r\n") + "  ");
    EXPECT_EQ(column(1), (QStringList { "pear" }));
    EXPECT_TRUE(control<QComboBox>(QStringLiteral("cmbCategories"))->isVisible());
}

TEST_F(ImportWindowTest, AFaultyCsvShowsItsLinesAndReadsNothing)
{
    // Each case gives a file's bytes, the first row the error table must show, and the start of
    // the explanation below the table.
    struct Case
    {
        QByteArray bytes;
        QStringList row;
        QString information;
    };
    const QList<Case> cases {
        { "a,b,c,d\r\na,b\r\n",
          { "Line 2", "1 commas", "a,b" },
          QStringLiteral("Lines must contain only 3 commas") },
        { "a,b,c,d\r\nkiwi,,,\r\n",
          { "Line 2", "No translation", "kiwi,,," },
          QStringLiteral("Every word of a list needs its translation") },
    };
    for (const Case &c : cases) {
        QStringList shown;
        QString information;
        // The error list is modal, so the callback reads row 0's three cells and the info label,
        // then closes it.
        ModalActions actions([&](QDialog *dialog) {
            auto *grid = dialog->findChild<QTableWidget *>(QStringLiteral("flxErrors"));
            for (int column = 0; column < 3; ++column)
                shown << grid->item(0, column)->text();
            information = dialog->findChild<QLabel *>(QStringLiteral("lblInfo"))->text();
            clickIn(dialog, QStringLiteral("cmdClose"));
            return true;
        });
        browse(file(QStringLiteral("bad.csv"), c.bytes));
        EXPECT_EQ(shown, c.row);
        EXPECT_TRUE(information.startsWith(c.information)) << information.toStdString();
        // A faulty file reads nothing: the grid stays empty, the file box is cleared and Apply is
        // disabled.
        EXPECT_EQ(control<QTableWidget>(QStringLiteral("flx1"))->rowCount(), 0);
        EXPECT_TRUE(control<QLineEdit>(QStringLiteral("txtFile"))->text().isEmpty());
        EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdApply"))->isEnabled());
    }
}

TEST_F(ImportWindowTest, ASpreadsheetSpreadOverThePhraseCategories)
{
    // Custom 2 is a phrase category besides First Phrases.
    const CatsTable cats(session);
    // kinds[15] is category 16, custom2, which becomes a phrase category alongside 14.
    QList<L::Kind> kinds = cats.kinds();
    kinds[15] = L::Kind::Phrase;
    cats.writeAll(cats.names(), kinds);
    const QString path = fx.ui.dir.file(QStringLiteral("phrases.xlsx"));
    // numberedRows(3) gives three rows whose words arrive as w1, w2 and w3.
    ListFiles::writeXlsx(path, ListFiles::numberedRows(3));
    browse(path);
    EXPECT_EQ(label(QStringLiteral("lblTotalImport")), QStringLiteral("3"));

    int step = 0;
    // On its first showing, Continue with no option chosen warns and keeps the dialog open.
    // optType_2 is then chosen, and Continue spreads the words.
    ModalActions actions([&](QDialog *dialog) {
        if (step++ == 0) {
            clickIn(dialog, QStringLiteral("cmdContinue")); // no kind chosen: a warning, it stays
            EXPECT_TRUE(dialog->isVisible());
        }
        dialog->findChild<QRadioButton *>(QStringLiteral("optType_2"))->setChecked(true);
        clickIn(dialog, QStringLiteral("cmdContinue"));
        return true;
    });
    click(QStringLiteral("cmdApply"));
    EXPECT_TRUE(fx.dialogs.texts().contains(QStringLiteral(
        "Select one of the options. For more help click OK and then hit the F1 key")));
    // The three words alternate over phrase categories 14 and 16: w1 goes to 14, w2 to 16 and w3
    // back to 14.
    EXPECT_EQ(fx.primaries(14), (QStringList { "p14-1", "p14-2", "p14-3", "w1", "w3" }));
    EXPECT_EQ(fx.primaries(16), (QStringList { "p16-1", "p16-2", "p16-3", "w2" }));
    EXPECT_EQ(fx.dialogs.texts().last(), QStringLiteral("Your new words have been imported"));
}

TEST_F(ImportWindowTest, SpreadingWithNoCategoryOfTheKindStaysAndCancelKeepsTheRows)
{
    const CatsTable cats(session);
    // Every listed category becomes a word category, leaving no phrase category to spread over.
    cats.writeAll(cats.names(), QList<L::Kind>(L::ListedCount, L::Kind::Word));
    browse(file(QStringLiteral("p.csv"), "hello there,hola,-,-\r\n"));
    bool stayed = false;
    // Continue with optType_2 leaves the dialog open with an explanation, and Cancel then closes
    // it.
    ModalActions actions([&](QDialog *dialog) {
        dialog->findChild<QRadioButton *>(QStringLiteral("optType_2"))->setChecked(true);
        clickIn(dialog, QStringLiteral("cmdContinue"));
        stayed = dialog->isVisible();
        clickIn(dialog, QStringLiteral("cmdCancel"));
        return true;
    });
    click(QStringLiteral("cmdApply"));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(fx.dialogs.texts().last().startsWith(QStringLiteral("No category is a phrase")));
    // The row is still waiting, nothing is pending, and First Phrases still has only its three
    // words.
    EXPECT_EQ(column(5), QStringList { "1" });
    EXPECT_TRUE(session.pendingAction.isEmpty());
    EXPECT_EQ(fx.primaries(14).size(), 3);
}

TEST_F(ImportWindowTest, ConsolidatedListsComeBackAndTheListsImportedCanBeCleared)
{
    session.archivePassword = QStringLiteral("zip password");
    const QString out = fx.ui.dir.file(QStringLiteral("out"));
    QDir().mkpath(out);
    // Consolidation writes the ZIP lists that are read back below.
    ASSERT_TRUE(CategoryOperations::consolidate(session, out).done);

    // Before any import, cmdLists only reports that none has been imported yet.
    click(QStringLiteral("cmdLists"));
    EXPECT_EQ(fx.dialogs.texts().last(), QStringLiteral("No words lists have yet been imported"));

    // The phrases ZIP gives back First Phrases' three words; applied to category 17, they join its
    // three, making six.
    browse(out + QStringLiteral("/Consolidated Phrases.zip"));
    EXPECT_EQ(column(1), (QStringList { "p14-1", "p14-2", "p14-3" }));
    control<QComboBox>(QStringLiteral("cmbCategories"))->setCurrentIndex(17);
    click(QStringLiteral("cmdApply"));
    EXPECT_EQ(fx.primaries(17).size(), 6);

    QStringList listed;
    // The first row of the lists dialog holds the ZIP's name and the fixed date. Yes is queued
    // before Clear because Clear asks, and the row count is read after clearing.
    ModalActions actions([&](QDialog *dialog) {
        auto *grid = dialog->findChild<QTableWidget *>(QStringLiteral("flxLists"));
        listed << grid->item(0, 0)->text() << grid->item(0, 1)->text();
        fx.dialogs.boxAnswers.enqueue(DialogResult::Yes);
        clickIn(dialog, QStringLiteral("cmdClear"));
        listed << QString::number(grid->rowCount());
        clickIn(dialog, QStringLiteral("cmdClose"));
        return true;
    });
    click(QStringLiteral("cmdLists"));
    EXPECT_EQ(listed, (QStringList { "Consolidated Phrases.zip", "13/12/2026", "1" }));
    // Clearing empties the stored table of imported lists.
    EXPECT_TRUE(ImportedListsTable(session).read().isEmpty());

    // A ZIP archive that is no list.
    browse(file(QStringLiteral("other.zip"), "not a zip"));
    // Content that is not a readable list gives a critical message.
    EXPECT_EQ(fx.dialogs.shown.last().icon, MessageIcon::Critical);
    EXPECT_EQ(fx.dialogs.texts().last(),
              QStringLiteral(
                  "This doesn't appear to be a valid Glossarion import list. Unable to import"));
}

TEST_F(ImportWindowTest, RemovingRowsAndClosingWithRowsWaiting)
{
    // Selecting row 0 and pressing its remove button drops "a", and the total falls to 1.
    browse(file(QStringLiteral("l.csv"), "a,b,-,-\r\nc,d,-,-\r\n"));
    auto *grid = control<QTableWidget>(QStringLiteral("flx1"));
    grid->selectRow(0);
    click(QStringLiteral("cmdRemoveRow_0"));
    EXPECT_EQ(column(1), QStringList { "c" });
    EXPECT_EQ(label(QStringLiteral("lblTotalImport")), QStringLiteral("1"));

    // Closing with rows waiting asks first; No keeps the window open and the main window unshown.
    fx.dialogs.boxAnswers.enqueue(DialogResult::No);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(mainShown, 0);

    // cmdWeb_2 goes through the injected openWebPage, so the page is only recorded.
    click(QStringLiteral("cmdWeb_2"));
    EXPECT_EQ(pages, QStringList { QStringLiteral("https://www.glossarion.example/lists") });

    // Yes closes the window, shows the main window once and saves the last file read as LastImport
    // in the pair's settings.
    fx.dialogs.boxAnswers.enqueue(DialogResult::Yes);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(session.setting(session.pairSection, QStringLiteral("LastImport")),
              fx.ui.dir.file(QStringLiteral("l.csv")));
}

TEST_F(ImportWindowTest, AListIsReadWhileTheWindowAnswersAndCancelKeepsTheRows)
{
    browse(file(QStringLiteral("first.csv"), "a,b,-,-\r\n"));
    ASSERT_EQ(column(1), QStringList { "a" });

    // A workbook whose reader hangs: the window shows the reading and keeps its rows still.
    WordLists::setXlsReader({ QStringLiteral(XLS_READER_FAKE), std::chrono::minutes(5) });
    const QString hangs = file(QStringLiteral("hangs.xls"), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1hang");
    // The fake .xls reader, allowed five minutes, keeps this read in progress until it is
    // cancelled.
    fx.dialogs.pathAnswers.enqueue(hangs);
    click(QStringLiteral("cmdBrowse"));
    // The read has begun when the click returns, and the .pid file appears once the reader process
    // runs. Meanwhile the progress bar and cancel button show, while browsing, applying, row
    // removal and the combo are disabled.
    ASSERT_TRUE(window->reading());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(hangs + ".pid"); }, 20000));
    EXPECT_TRUE(control<QWidget>(QStringLiteral("prgRead"))->isVisible());
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdCancelRead"))->isVisible());
    for (const char *still : { "cmdBrowse", "cmdApply", "cmdRemoveRow_1" })
        EXPECT_FALSE(control<QPushButton>(QLatin1String(still))->isEnabled()) << still;
    EXPECT_FALSE(control<QComboBox>(QStringLiteral("cmbCategories"))->isEnabled());

    // Cancelling ends the read, and the default reader is restored before any further reads.
    click(QStringLiteral("cmdCancelRead"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->reading(); }, 20000));
    WordLists::setXlsReader({});
    EXPECT_FALSE(control<QWidget>(QStringLiteral("prgRead"))->isVisible());
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdCancelRead"))->isVisible());
    // The earlier row, total and Apply state survive and the file box is cleared. The reader's
    // process no longer has a /proc entry.
    EXPECT_EQ(column(1), QStringList { "a" });
    EXPECT_EQ(label(QStringLiteral("lblTotalImport")), QStringLiteral("1"));
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdApply"))->isEnabled());
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("txtFile"))->text().isEmpty());
    const QByteArray pid = TestFiles::read(hangs + ".pid");
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)));

    // A list whose line is longer than any importable is refused by name; the rows stay.
    browse(file(QStringLiteral("long.csv"), "x,y,-,-\r\n" + QByteArray(10 << 20, 'x') + "\r\n"));
    EXPECT_EQ(fx.dialogs.texts().last(),
              QStringLiteral("long.csv: line 2 is longer than a line of a word list can be "
                             "(4096 characters). Unable to import"));
    EXPECT_EQ(column(1), QStringList { "a" });
}

TEST(ImportFromTheMainWindow, OpensMaximisedAndShowsTheMenuAgain)
{
    MenuFixture fx;
    CatsTable(fx.session).createIfMissing();
    MenuWindows windows;
    windows.set(MenuWindow::ImportWords,
                [&](FrmMenu &menu) { frmImport::openFor(fx.session, fx.dialogs, &menu); });
    FrmMenu &menu = fx.show(std::move(windows));
    // The menu entry opens the import window and hides the menu. Closing the window deletes it, as
    // the QPointer going null shows, and shows the menu again.
    menu.findChild<QAction *>(QStringLiteral("mnuImportWords"))->trigger();
    frmImport *import = visibleWindow<frmImport>();
    ASSERT_NE(import, nullptr);
    EXPECT_FALSE(menu.isVisible());
    QPointer<frmImport> guard(import);
    import->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
    EXPECT_TRUE(menu.isVisible());
}

} // namespace
