/*
 * Drives the print window end to end on a fixture that writes category tables and scripts the
 * dialogs. The tests cover opening on the stored category, counting the words that are not banked,
 * trimming the list to a chosen count, and printing to a PDF whose text is read back. They also
 * cover storing choices on close, sorting by heading clicks, recovering when a table file is gone,
 * reporting a missing printer and hiding the menu window while the print window is open. Each test
 * writes its category and stored choices before open(), then works the window's named controls.
 */
#include "words/ui/frmPrint.h"

#include "app/MenuFixture.h"
#include "core/util/CategoryNames.h"
#include "support/PdfFiles.h"
#include "support/WindowChild.h"
#include "words/CategoryLayout.h"
#include "words/PrintSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace L = CategoryLayout;

namespace {

constexpr int Food = 2; // box position 1

class PrintWindowTest : public ::testing::Test
{
protected:
    PrintWindowTest()
    {
        fx.writeAllCategories(0);
        // Texts 136 and 275 get known strings, so the no-printer message and the banked notice can
        // be matched exactly.
        fx.ui.setTexts(
            { { 136, QStringLiteral("No printer") }, { 275, QStringLiteral("All words banked") } });
    }
    // Destroys the window in the destructor body, before any member it was built from is torn
    // down.
    ~PrintWindowTest() override { window.reset(); }

    // Builds and shows a new window from the session and scripted dialogs, so settings stored
    // before the call are the ones it opens with.
    frmPrint &open()
    {
        window = std::make_unique<frmPrint>(session, fx.dialogs);
        window->show();
        return *window;
    }
    template<typename T> T *control(const QString &name) const { return child<T>(*window, name); }
    QStringList primaries() const
    {
        QStringList out;
        for (const QStringList &row : window->gridRows())
            out << row.value(0);
        return out;
    }
    void store(const QString &key, const QString &value)
    {
        session.saveSetting(PrintSettings::section(session), key, value);
    }

    MenuFixture fx;
    // Declared after fx, so it binds to fx.session only once fx has been built.
    Session &session = fx.session;
    std::unique_ptr<frmPrint> window;
};

TEST_F(PrintWindowTest, FiveOfTwelveWordsShowTheFirstFiveAndOfferAllWords)
{
    fx.writeCategory(Food, 14, 2); // the first two banked: 12 eligible
    store(QStringLiteral("LastCategory"), QStringLiteral("1"));
    open();
    // LastCategory 1 opens on Food, and the session's current category and title follow that
    // choice.
    EXPECT_EQ(session.currentCategory, QStringLiteral("food"));
    EXPECT_EQ(session.currentCategoryTitle, CategoryNames::defaultName(Food));
    // The count box has 12 entries and starts on "12", and with every eligible word shown the
    // all-words box stays hidden.
    EXPECT_EQ(window->eligibleCount(), 12);
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblTotalWords"))->text(), QStringLiteral("12"));
    auto *wanted = control<QComboBox>(QStringLiteral("cmbNUmberOfWords"));
    EXPECT_EQ(wanted->count(), 12);
    EXPECT_EQ(wanted->currentText(), QStringLiteral("12"));
    EXPECT_FALSE(control<QCheckBox>(QStringLiteral("chkAllWords"))->isVisible());

    // Index 4 asks for five words; activated is emitted by hand because setCurrentIndex alone does
    // not emit it. The grid then shows the first five eligible words, p2-3 to p2-7, skipping the
    // two banked ones.
    wanted->setCurrentIndex(4);
    emit wanted->activated(4);
    EXPECT_EQ(primaries(), (QStringList { "p2-3", "p2-4", "p2-5", "p2-6", "p2-7" }));
    auto *all = control<QCheckBox>(QStringLiteral("chkAllWords"));
    EXPECT_TRUE(all->isVisible());

    // The scripted print preview writes to the queued path, and the print click records "print" as
    // the session's openedFrom.
    fx.dialogs.printAnswers.enqueue(fx.ui.dir.file(QStringLiteral("five.pdf")));
    control<QPushButton>(QStringLiteral("cmdPrint"))->click();
    EXPECT_EQ(session.openedFrom, QStringLiteral("print"));
    const QString text = PdfFiles::text(fx.ui.dir.file(QStringLiteral("five.pdf")));
    EXPECT_TRUE(text.contains(CategoryNames::defaultName(Food) + QStringLiteral(" - 5 Words")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("p2-7")));
    EXPECT_FALSE(text.contains(QStringLiteral("p2-8")));

    // Checking all words brings back all 12 rows, hides the box again and sets the count back to
    // 12.
    all->setChecked(true);
    EXPECT_EQ(window->gridRows().size(), 12);
    EXPECT_FALSE(all->isVisible());
    EXPECT_EQ(wanted->currentText(), QStringLiteral("12"));
}

TEST_F(PrintWindowTest, AnAllBankedCategoryShowsTheNoticeAndNoWords)
{
    fx.writeCategory(Food, 4, 4);
    store(QStringLiteral("LastCategory"), QStringLiteral("1"));
    open();
    auto *notice = control<QLabel>(QStringLiteral("lblAllBanked"));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("All words banked\n"));
    EXPECT_TRUE(window->gridRows().isEmpty());
    // The view's model still shows one row, the empty placeholder, while gridRows holds none and
    // the count box has no entries.
    EXPECT_EQ(control<QTableView>(QStringLiteral("flx1"))->model()->rowCount(), 1);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbNUmberOfWords"))->count(), 0);

    // An empty list prints no blank row and counts no words.
    fx.dialogs.printAnswers.enqueue(fx.ui.dir.file(QStringLiteral("none.pdf")));
    control<QPushButton>(QStringLiteral("cmdPrint"))->click();
    EXPECT_TRUE(PdfFiles::text(fx.ui.dir.file(QStringLiteral("none.pdf")))
                    .contains(CategoryNames::defaultName(Food) + QStringLiteral(" - 0 Words")));
}

TEST_F(PrintWindowTest, StoredChoicesOutOfRangeSelectTheFirstAndClosingStoresTheNewOnes)
{
    fx.writeCategory(1, 3);
    // Category 40 is past the 18 entries, so the first entry is selected, and the font box shows
    // 8.
    store(QStringLiteral("LastCategory"), QStringLiteral("40"));
    store(QStringLiteral("FontSize"), QStringLiteral("9"));
    open();
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbCategories"))->currentIndex(), 0);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbCategories"))->count(), 18);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbFontSize"))->currentText(),
              QStringLiteral("8"));
    EXPECT_EQ(window->gridRows().size(), 3);

    // Font index 3 and paper index 1 print on A4, 841.9 points tall, and closing the window stores
    // category 0, 14 points and A4.
    control<QComboBox>(QStringLiteral("cmbFontSize"))->setCurrentIndex(3);
    control<QComboBox>(QStringLiteral("cmbPaperSize"))->setCurrentIndex(1);
    fx.dialogs.printAnswers.enqueue(fx.ui.dir.file(QStringLiteral("a4.pdf")));
    control<QPushButton>(QStringLiteral("cmdPrint"))->click();
    EXPECT_NEAR(PdfFiles::info(fx.ui.dir.file(QStringLiteral("a4.pdf"))).heightPts, 841.9, 1);

    window->close();
    const PrintSettings stored = PrintSettings::read(session);
    EXPECT_EQ(stored.lastCategory, 0);
    EXPECT_EQ(stored.fontPoints(), 14);
    EXPECT_TRUE(stored.a4());
}

TEST_F(PrintWindowTest, HeadingClicksSortAlternatelyAndAMissingTableKeepsTheGrid)
{
    fx.writeCategory(Food, 3);
    store(QStringLiteral("LastCategory"), QStringLiteral("1"));
    open();
    auto *header = control<QTableView>(QStringLiteral("flx1"))->horizontalHeader();
    // Clicks on the same heading alternate between ascending and descending, and a click on
    // another heading starts ascending by that column.
    emit header->sectionClicked(1);
    EXPECT_EQ(primaries(), (QStringList { "p2-1", "p2-2", "p2-3" }));
    emit header->sectionClicked(1);
    EXPECT_EQ(primaries(), (QStringList { "p2-3", "p2-2", "p2-1" }));
    emit header->sectionClicked(2);
    EXPECT_EQ(primaries(), (QStringList { "p2-1", "p2-2", "p2-3" }));
    EXPECT_EQ(control<QTableView>(QStringLiteral("flx1"))
                  ->model()
                  ->headerData(1, Qt::Horizontal)
                  .toString(),
              session.primaryLanguage);

    // Category 3 sits at box position 2, as Food (2) sits at 1. With its table removed, selecting
    // it shows the not-found message, and the box returns to Food with the old three rows kept.
    QFile::remove(fx.tablePath(3));
    control<QComboBox>(QStringLiteral("cmbCategories"))->setCurrentIndex(2);
    EXPECT_TRUE(
        fx.dialogs.texts().last().endsWith(QStringLiteral(" not found. Unable to continue")));
    EXPECT_EQ(window->gridRows().size(), 3);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cmbCategories"))->currentIndex(), 1);
}

TEST_F(PrintWindowTest, WithoutAPrinterText136IsShown)
{
    fx.writeCategory(1, 2);
    open();
    // The flag is cleared after opening, so only the print click meets the missing printer.
    fx.dialogs.printerAvailable = false;
    control<QPushButton>(QStringLiteral("cmdPrint"))->click();
    EXPECT_EQ(fx.dialogs.texts().last(), QStringLiteral("No printer"));
}

TEST_F(PrintWindowTest, TheMainWindowHidesWhileItIsOpen)
{
    MenuWindows windows;
    // The menu's Print entry opens frmPrint with the menu passed in. The menu hides while the
    // print window shows, and after Close, qWaitFor runs the event loop until the menu is visible
    // again.
    windows.set(MenuWindow::Print,
                [this](FrmMenu &menu) { frmPrint::open(session, fx.dialogs, &menu); });
    FrmMenu &menu = fx.show(std::move(windows));
    fx.control<QAction>(QStringLiteral("mnuPrint"))->trigger();
    auto *opened = visibleWindow<frmPrint>();
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(menu.isVisible());
    opened->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
}

} // namespace
