/*
 * Widget tests for the drills window (frmDrills) and its add and edit dialogs, driven through
 * named child controls. The fixture opens the window over a plain parent widget with a scripted
 * dialog service, fx.dialogs. That service records every message shown and replies from queues of
 * prepared answers, so each test queues its answers before the click that asks. Modal add and edit
 * windows are handled by whenShown, which schedules the steps before the click that opens them.
 * The results are checked three ways: in the grid, in the drill files read directly, and in the
 * messages, settings and exported or printed files.
 */
#include "study/drills/frmDrills.h"

#include "app/MenuFixture.h"
#include "core/dbf/Table.h"
#include "study/drills/DrillTable.h"
#include "study/drills/frmDrillAdd.h"
#include "study/drills/frmDrillEdit.h"
#include "support/PdfFiles.h"
#include "support/TestFiles.h"
#include "support/WindowChild.h"
#include "words/WordLists.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `steps` on the modal window of type W once it is up.
template<typename W> void whenShown(std::function<void(W &)> steps)
{
    // A zero-delay timer fires only once the event loop runs, which inside a modal window's own
    // loop means after the window is up. The steps must therefore be scheduled before the click
    // that opens the window.
    QTimer::singleShot(0, [steps] {
        auto *window = qobject_cast<W *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        steps(*window);
        // If the steps left the window open, rejecting it ends its modal loop so the test does not
        // block forever.
        if (window->isVisible())
            window->reject();
    });
}

struct DrillsTest : ::testing::Test
{
    DrillsTest() { DrillTable::makeFolder(s); }
    // The QPointer is null if the window has already been deleted, so deleting it here is harmless
    // in that case.
    ~DrillsTest() override { delete window.data(); }

    frmDrills &open()
    {
        // The window is parented to a plain widget, not the main menu window; opening from the
        // menu is covered by its own test.
        window = new frmDrills(s, fx.dialogs, &mainWindow);
        window->show();
        return *window;
    }
    template<typename T> T *get(const char *name) const { return child<T>(*window, name); }
    void click(const char *name) const { get<QAbstractButton>(name)->click(); }
    bool enabled(const char *name) const { return get<QWidget>(name)->isEnabled(); }
    QTableWidget *grid() const { return get<QTableWidget>("flx1"); }
    // Columns 1 and 2 hold the primary and secondary words; column 0 is left out.
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < grid()->rowCount(); ++row)
            texts << grid()->item(row, 1)->text() + "/" + grid()->item(row, 2)->text();
        return texts;
    }
    void type(const QString &primary, const QString &secondary) const
    {
        get<QLineEdit>("txtPrimary")->setText(primary);
        get<QLineEdit>("txtSecondary")->setText(secondary);
    }
    // Each entry is split at its first "/": the part before is the primary word and all of the
    // rest is the secondary word.
    void writeDrill(const QString &name, const QStringList &pairs)
    {
        DrillTable::create(s, name);
        for (const QString &pair : pairs)
            DrillTable::append(s, name, pair.section('/', 0, 0), pair.section('/', 1));
    }
    // Reads the file directly, so it shows what was saved, independent of the grid.
    QStringList stored(const QString &name) const
    {
        dbf::Table table(DrillTable::path(s, name), dbf::OpenMode::ReadOnly, s.databaseKey);
        QStringList texts;
        for (bool more = table.first(); more; more = table.skip())
            texts << table.field(1).text() + "/" + table.field(2).text();
        return texts;
    }

    MenuFixture fx;
    Session &s = fx.session;
    QWidget mainWindow;
    QPointer<frmDrills> window;
};

// With the drills folder deleted, opening the window must make it again. With no drill to show,
// every control except the add-drill button is off and no message appears.
TEST_F(DrillsTest, WithoutDrillsTheGridIsEmptyAndOnlyAddDrillIsOffered)
{
    QDir(DrillTable::folder(s)).removeRecursively();
    open();
    EXPECT_TRUE(QDir(DrillTable::folder(s)).exists()) << "the folder is made at opening";
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_TRUE(enabled("cmdDrills"));
    for (const char *off : { "cmdRemoveDrill", "txtPrimary", "txtSecondary", "cmdAdd", "cmdRemove",
                             "cmdPrint", "cmdExport", "cmdClipboard" })
        EXPECT_FALSE(enabled(off)) << off;
    EXPECT_TRUE(fx.dialogs.shown.isEmpty());
}

// The add dialog stays open on "Verbs", which clashes with "verbs" regardless of case. It then
// refuses "../x" with a second message and accepts " Food " trimmed to "Food", which becomes the
// current drill.
TEST_F(DrillsTest, NewDrillGetsWordsThatMoveAndKeepTheirSavedOrder)
{
    writeDrill("verbs", {});
    open();
    whenShown<frmDrillAdd>([this](frmDrillAdd &add) {
        child<QLineEdit>(add, "txtName")->setText("Verbs");
        child<QPushButton>(add, "cmdAdd")->click();
        EXPECT_TRUE(add.isVisible()) << "a name in use keeps the window";
        child<QLineEdit>(add, "txtName")->setText("../x");
        child<QPushButton>(add, "cmdAdd")->click();
        child<QLineEdit>(add, "txtName")->setText(" Food ");
        child<QPushButton>(add, "cmdAdd")->click();
    });
    click("cmdDrills");
    ASSERT_EQ(fx.dialogs.shown.size(), 2);
    EXPECT_EQ(fx.dialogs.shown.at(0).title, "Add Drill");
    EXPECT_EQ(fx.dialogs.shown.at(0).text, "Drill name already used. Try a different name");
    EXPECT_EQ(fx.dialogs.shown.at(1).title, "Add Drill");
    EXPECT_EQ(DrillTable::names(s), (QStringList { "Food", "verbs" }));
    EXPECT_EQ(get<QComboBox>("cmbDrills")->currentText(), "Food");

    // The add button turns on only when both words are typed, and after an add the boxes are
    // cleared and the button goes off again.
    EXPECT_FALSE(enabled("cmdAdd"));
    type("bread", "pan");
    EXPECT_TRUE(enabled("cmdAdd"));
    click("cmdAdd");
    type(" milk ", "leche");
    click("cmdAdd");
    type("water", "agua");
    click("cmdAdd");
    // Unlike drill names, pair words keep their outer spaces.
    EXPECT_EQ(rows(), (QStringList { "bread/pan", " milk /leche", "water/agua" }))
        << "pairs are stored as typed";
    EXPECT_EQ(get<QLabel>("lblTotalWords")->text(), "3");
    EXPECT_TRUE(get<QLineEdit>("txtPrimary")->text().isEmpty());
    EXPECT_FALSE(enabled("cmdAdd"));

    // With no row selected, remove does nothing, so all three records stay in the file.
    click("cmdRemove"); // nothing selected: nothing happens
    EXPECT_EQ(stored("Food").size(), 3);
    grid()->selectRow(2);
    // Row 2 moves up twice to the top; the third move has no effect, and the selection follows the
    // row to index 0.
    click("cmdMove_1");
    click("cmdMove_1");
    click("cmdMove_1"); // already the first row
    EXPECT_EQ(grid()->selectedItems().first()->row(), 0);
    EXPECT_EQ(rows(), (QStringList { "water/agua", "bread/pan", " milk /leche" }));

    // The queued Yes answers the save-order question; without it the order would not be written.
    fx.dialogs.boxAnswers.enqueue(DialogResult::Yes);
    click("cmdSave");
    EXPECT_EQ(fx.dialogs.shown.last().text, "Are you sure you want to save this drill order");
    EXPECT_EQ(stored("Food"), (QStringList { "water/agua", "bread/pan", " milk /leche" }));

    // The row is removed by its saved position, so water, moved to the top and saved there, is the
    // one taken out of the file.
    grid()->selectRow(0);
    click("cmdRemove");
    EXPECT_EQ(stored("Food"), (QStringList { "bread/pan", " milk /leche" }));
    EXPECT_EQ(rows(), (QStringList { "bread/pan", " milk /leche" }));
    EXPECT_EQ(get<QLabel>("lblTotalWords")->text(), "2");
}

// The edit action is off until a row is selected. A blank secondary word is refused with a message
// naming the learning language, and the dialog stays open. Unlike adding, editing trims the words,
// so " cold milk " is stored as "cold milk".
TEST_F(DrillsTest, EditingAPairChecksBothWords)
{
    writeDrill("Food", { "bread/pan", "milk/leche" });
    open();
    EXPECT_FALSE(get<QAction>("mnuEditWord")->isEnabled());
    grid()->selectRow(1);
    whenShown<frmDrillEdit>([this](frmDrillEdit &edit) {
        EXPECT_EQ(child<QLineEdit>(edit, "txtPrimary")->text(), "milk");
        child<QLineEdit>(edit, "txtSecondary")->setText("  ");
        child<QPushButton>(edit, "cmdSave")->click();
        EXPECT_TRUE(edit.isVisible());
        EXPECT_EQ(fx.dialogs.texts().last(), "Enter a Spanish word");
        child<QLineEdit>(edit, "txtPrimary")->setText(" cold milk ");
        child<QLineEdit>(edit, "txtSecondary")->setText("leche fría");
        child<QPushButton>(edit, "cmdSave")->click();
    });
    get<QAction>("mnuEditWord")->trigger();
    EXPECT_EQ(stored("Food"), (QStringList { "bread/pan", "cold milk/leche fría" }));
    EXPECT_EQ(rows().last(), "cold milk/leche fría");

    // Cancel changes nothing.
    grid()->selectRow(0);
    // Cancel closes the dialog without writing, so record 1 stays "bread/pan".
    whenShown<frmDrillEdit>([](frmDrillEdit &edit) {
        child<QLineEdit>(edit, "txtPrimary")->setText("changed");
        child<QPushButton>(edit, "cmdCancel")->click();
    });
    get<QAction>("mnuEditWord")->trigger();
    EXPECT_EQ(stored("Food").first(), "bread/pan");
}

TEST_F(DrillsTest, TitlesSortTheGridAndTheClipboardTakesThePairs)
{
    writeDrill("Food", { "b/y", "c/x", "a/z" });
    open();
    QHeaderView *titles = grid()->horizontalHeader();
    // Emitting sectionClicked stands in for a click on a header. Column 1 sorts by primary word, a
    // second click reverses it, and column 2 then sorts by secondary word x,y,z, which gives
    // c,b,a.
    emit titles->sectionClicked(1);
    EXPECT_EQ(rows(), (QStringList { "a/z", "b/y", "c/x" }));
    emit titles->sectionClicked(1);
    EXPECT_EQ(rows(), (QStringList { "c/x", "b/y", "a/z" }));
    emit titles->sectionClicked(2);
    EXPECT_EQ(rows(), (QStringList { "c/x", "b/y", "a/z" }));
    EXPECT_EQ(grid()->horizontalHeaderItem(2)->text(), "Spanish");

    // The clipboard gets the grid's current sorted order.
    click("cmdClipboard");
    EXPECT_EQ(QApplication::clipboard()->text(), "c\tx\r\nb\ty\r\na\tz");
}

// A drill made and then removed, with a pair added in between, must leave no file behind, hidden
// or system entries included; only the other drill's file remains.
TEST_F(DrillsTest, AddingAndRemovingADrillLeavesNothingInTheFolder)
{
    writeDrill("Kept", { "a/b" });
    open();
    whenShown<frmDrillAdd>([](frmDrillAdd &add) {
        child<QLineEdit>(add, "txtName")->setText("Scratch");
        child<QPushButton>(add, "cmdAdd")->click();
    });
    click("cmdDrills");
    ASSERT_EQ(get<QComboBox>("cmbDrills")->currentText(), "Scratch");
    type("bread", "pan");
    click("cmdAdd");
    fx.dialogs.boxAnswers.enqueue(DialogResult::Yes);
    click("cmdRemoveDrill");
    EXPECT_EQ(fx.dialogs.shown.last().text, "Drill removed");
    window->close();
    EXPECT_EQ(QDir(DrillTable::folder(s))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList { "Kept.dbf" });
}

// No keeps the file and shows which drill would go. Yes deletes Alpha, moves the list to Beta and
// shows Beta's pair.
TEST_F(DrillsTest, RemovingADrillAndAMissingOne)
{
    writeDrill("Alpha", { "a/b" });
    writeDrill("Beta", { "c/d" });
    open();
    fx.dialogs.boxAnswers.enqueue(DialogResult::No);
    click("cmdRemoveDrill");
    EXPECT_TRUE(QFile::exists(DrillTable::path(s, "Alpha")));
    EXPECT_EQ(fx.dialogs.shown.last().text,
              "Are you sure you want to remove the following drill:- \n\n*** Alpha ***");

    fx.dialogs.boxAnswers.enqueue(DialogResult::Yes);
    click("cmdRemoveDrill");
    EXPECT_FALSE(QFile::exists(DrillTable::path(s, "Alpha")));
    EXPECT_EQ(fx.dialogs.shown.last().text, "Drill removed");
    EXPECT_EQ(get<QComboBox>("cmbDrills")->currentText(), "Beta");
    EXPECT_EQ(rows(), QStringList { "c/d" });

    // Gamma is written before reopening so the new window lists Beta and Gamma. Beta's file is
    // then deleted behind the window's back.
    writeDrill("Gamma", { "e/f" });
    window->close();
    delete window.data();
    open();
    QFile::remove(DrillTable::path(s, "Beta"));
    fx.dialogs.shown.clear();
    // Going 0, 1, 0 makes sure the index really changes back to Beta, so the window tries to load
    // it and reports the missing file. The grid is then cleared and input turned off.
    get<QComboBox>("cmbDrills")->setCurrentIndex(0);
    get<QComboBox>("cmbDrills")->setCurrentIndex(1);
    get<QComboBox>("cmbDrills")->setCurrentIndex(0);
    ASSERT_FALSE(fx.dialogs.shown.isEmpty());
    EXPECT_EQ(fx.dialogs.shown.last().text,
              DrillTable::path(s, "Beta") + " not found. Unable to continue");
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_FALSE(enabled("txtPrimary"));
}

TEST_F(DrillsTest, PrintedDrillIsTitledByItsNameOnTheChosenPaper)
{
    // Text 136 is the no-printer message this test expects at the end; the category name set here
    // must not reach the printout.
    fx.ui.setTexts({ { 136, "No printer is installed" } });
    s.currentCategory = QStringLiteral("Food");
    writeDrill("Irregular verbs", { "to be/ser", "to go/ir", "to have/tener" });
    open();
    // Index 1 of the paper box prints on A4, 595.3 by 841.9 points.
    get<QComboBox>("cmbPaperSize")->setCurrentIndex(1);
    const QString pdf = fx.ui.dir.file("drill.pdf");
    // The scripted print dialog answers with a PDF path, so the print lands in a file that can be
    // inspected.
    fx.dialogs.printAnswers.enqueue(pdf);
    click("cmdPrint");
    EXPECT_EQ(s.openedFrom, "drill");

    const PdfFiles::Info info = PdfFiles::info(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.widthPts, 595.3, 1.0) << "A4";
    EXPECT_NEAR(info.heightPts, 841.9, 1.0);
    const QString text = PdfFiles::text(pdf);
    // pdftotext reads the title's two blanks as one.
    EXPECT_TRUE(text.simplified().contains("Glossarion - Irregular verbs - 3 Words"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("Food"));
    for (const char *row : { "to be", "ser", "to have", "tener", "English", "Spanish" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(row))) << row;

    // With no printer available, printing shows the message and writes nothing.
    fx.dialogs.printerAvailable = false;
    click("cmdPrint");
    EXPECT_EQ(fx.dialogs.texts().last(), "No printer is installed");
    window->close();
    // The paper choice is saved when the window closes.
    EXPECT_EQ(s.setting(s.pairSection + "\\printing", "PaperSize"), "1");
}

TEST_F(DrillsTest, ExportWritesQuotedCsvOrAWorkbook)
{
    writeDrill("Food", { "say \"hi\"/decir \"hola\"", "café/café" });
    open();
    // Every field is quoted and inner quotes are doubled, each row has two trailing empty columns,
    // and rows end in CRLF.
    const QString csv = "\"say \"\"hi\"\"\",\"decir \"\"hola\"\"\",\"\",\"\"\r\n"
                        "\"café\",\"café\",\"\",\"\"\r\n";
    struct Case
    {
        QString typed;
        QString written;
    };
    // A folder named "a.csv" makes "a.csv/words" a file in that folder, which still needs the
    // suffix.
    QDir().mkpath(fx.ui.dir.file("a.csv"));
    // A doubled ".csv.csv" is cut to one suffix, a path whose last part has no suffix gets ".csv",
    // and "words.csv.csv" itself is never written.
    const QList<Case> cases {
        { "words.csv.csv", "words.csv" },
        { "a.csv/words", "a.csv/words.csv" },
        { "plain", "plain.csv" },
    };
    for (const Case &c : cases) {
        fx.dialogs.pathAnswers.enqueue(fx.ui.dir.file(c.typed));
        click("cmdExport");
        EXPECT_EQ(QString::fromUtf8(TestFiles::read(fx.ui.dir.file(c.written))), csv)
            << c.typed.toStdString();
    }
    EXPECT_FALSE(QFile::exists(fx.ui.dir.file("words.csv.csv")));

    fx.dialogs.pathAnswers.enqueue(fx.ui.dir.file("sheet"));
    // Choosing the Excel filter writes an .xlsx workbook. Its three rows are the language titles
    // and then the two pairs.
    fx.dialogs.filterAnswers.enqueue("Excel File (*.xlsx)");
    click("cmdExport");
    const WordLists::ReadResult read = WordLists::readXlsx(fx.ui.dir.file("sheet.xlsx"));
    ASSERT_EQ(read.words.size(), 3);
    EXPECT_EQ(read.words.at(0).primary, "English") << "the titles come first";
    EXPECT_EQ(read.words.at(0).secondary, "Spanish");
    EXPECT_EQ(read.words.at(1).primary, "say \"hi\"");
    EXPECT_EQ(read.words.at(2).secondary, "café");

    // A folder that cannot be written: the warning, and nothing is left.
    TestFiles::write(fx.ui.dir.file("file"), "not a folder");
    fx.dialogs.pathAnswers.enqueue(fx.ui.dir.file("file/words"));
    click("cmdExport");
    EXPECT_EQ(fx.dialogs.shown.last().title, "Export Drill");
    EXPECT_TRUE(fx.dialogs.shown.last().text.startsWith(
        "Export failed. Please check that a file with the same name is not open"));

    // Non-Latin scripts: a spreadsheet only, still under a chosen name.
    s.nonLatinScript = true;
    window->close();
    delete window.data();
    open();
    fx.dialogs.pathAnswers.enqueue(fx.ui.dir.file("chinese"));
    click("cmdExport");
    EXPECT_EQ(fx.dialogs.shown.last().kind, "save");
    EXPECT_TRUE(QFile::exists(fx.ui.dir.file("chinese.xlsx")));
    EXPECT_FALSE(QFile::exists(fx.ui.dir.file("chinese.csv")));
}

TEST_F(DrillsTest, AnyDrillNameExportsAsAWorkbookAndAReplacedFileIsAskedAbout)
{
    // Names with colons, question marks, brackets and quotes still export under the chosen name.
    // Row 1, after the title row, holds the pair.
    for (const char *name : { "Verbs: past", "Q?", "[x]", "'quoted'" }) {
        writeDrill(QString::fromUtf8(name), { "to go/ir" });
        open();
        QComboBox *drills = get<QComboBox>("cmbDrills");
        drills->setCurrentIndex(drills->findText(QString::fromUtf8(name)));
        fx.dialogs.pathAnswers.enqueue(fx.ui.dir.file(QString::fromUtf8(name)));
        fx.dialogs.filterAnswers.enqueue("Excel File (*.xlsx)");
        click("cmdExport");
        const QString file = fx.ui.dir.file(QString::fromUtf8(name) + ".xlsx");
        const WordLists::ReadResult read = WordLists::readXlsx(file);
        // On failure the recorded messages are printed to show why the workbook could not be read.
        ASSERT_TRUE(read.ok()) << name << ": " << fx.dialogs.texts().join('|').toStdString();
        EXPECT_EQ(read.words.value(1).secondary, "ir") << name;
        window->close();
        delete window.data();
    }

    // The dialog adds the suffix before its own replace question; a name it leaves alone
    // ("Unit 3. Verbs" has a dot) is asked about here before anything is replaced.
    writeDrill("Unit 3. Verbs", { "to go/ir" });
    open();
    QComboBox *drills = get<QComboBox>("cmbDrills");
    drills->setCurrentIndex(drills->findText("Unit 3. Verbs"));
    const QString existing = fx.ui.dir.file("Unit 3. Verbs.csv");
    TestFiles::write(existing, "keep me");
    fx.dialogs.pathAnswers.enqueue(fx.ui.dir.file("Unit 3. Verbs"));
    fx.dialogs.boxAnswers.enqueue(DialogResult::No);
    click("cmdExport");
    EXPECT_EQ(fx.dialogs.shown.last().text,
              "Unit 3. Verbs.csv already exists.\nDo you want to replace it?");
    EXPECT_EQ(TestFiles::read(existing), "keep me");
    fx.dialogs.pathAnswers.enqueue(fx.ui.dir.file("Unit 3. Verbs"));
    fx.dialogs.boxAnswers.enqueue(DialogResult::Yes);
    click("cmdExport");
    EXPECT_EQ(TestFiles::read(existing), "\"to go\",\"ir\",\"\",\"\"\r\n");

    // A name without a suffix gets the chosen filter's through the dialog itself.
    const int asked = int(fx.dialogs.shown.size());
    TestFiles::write(fx.ui.dir.file("mine.xlsx"), "old");
    fx.dialogs.pathAnswers.enqueue(fx.ui.dir.file("mine"));
    fx.dialogs.filterAnswers.enqueue("Excel File (*.xlsx)");
    click("cmdExport");
    EXPECT_EQ(fx.dialogs.shown.size(), asked + 1) << "the dialog asked about mine.xlsx";
    EXPECT_TRUE(WordLists::readXlsx(fx.ui.dir.file("mine.xlsx")).ok());
}

// The menu hides itself while drills are open and comes back when the window closes. The options
// menu entry calls the injected service and marks the session as opened from printing.
TEST_F(DrillsTest, OpensFromTheMainWindowMenuAndOffersTheOptions)
{
    int optionsOpened = 0;
    MenuWindows windows;
    windows.set(MenuWindow::Drills, [&](FrmMenu &menu) {
        frmDrills::Services services;
        services.openOptions = [&] { ++optionsOpened; };
        window = frmDrills::open(s, fx.dialogs, &menu, services);
    });
    FrmMenu &menu = fx.show(std::move(windows));
    fx.control<QAction>("mnuDrills")->trigger();
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(menu.isVisible());
    get<QAction>("mnuOptions")->trigger();
    EXPECT_EQ(optionsOpened, 1);
    EXPECT_EQ(s.openedFrom, "printing");
    window->close();
    EXPECT_TRUE(menu.isVisible());
}

} // namespace
