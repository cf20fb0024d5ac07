/*
 * Drives the timekeeping windows through real Qt widgets. A bare QWidget carries the labels and
 * the button that TimeKeeperPanel looks up by object name. The frmTKSet and frmPeriod windows are
 * modal, so whenShown queues their checks on a zero-delay timer before the call that opens them.
 * That timer fires inside the window's own event loop, and a missing window is closed so that the
 * test ends. Figures are checked on the main window's labels: their text, their palette background
 * and a "tag" property.
 */
#include "study/TkFixture.h"
#include "study/ui/TimeKeeperPanel.h"
#include "study/ui/frmPeriod.h"
#include "study/ui/frmTKSet.h"
#include "support/WindowChild.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Returns the first visible top-level widget of type T, or nullptr when there is none.
template<typename T> T *visibleWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<T *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// Runs `act` on the modal window of type T once it is shown; a missing window fails the test and
// closes whatever modal window is open so that the test does not hang.
template<typename T> void whenShown(std::function<void(T &)> act)
{
    // A zero-delay timer fires once an event loop runs, which is the modal loop started by the
    // following call. For that reason whenShown must be called before the call that opens the
    // window.
    QTimer::singleShot(0, [act] {
        if (T *window = visibleWindow<T>()) {
            act(*window);
            return;
        }
        ADD_FAILURE() << "the window was not shown";
        // The open modal window is closed so that the blocking call returns and the test can fail
        // instead of hanging.
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            modal->done(QDialog::Accepted);
    });
}

// The time-keeping panel of a main window.
struct MainWindow
{
    MainWindow()
    {
        // These are the object names the panel reads. The window is shown so that visibility
        // checks on its labels mean something.
        for (const char *name : { "lblToday", "lblOverall", "lblState", "UniLabel1" })
            (new QLabel(&window))->setObjectName(name);
        (new QPushButton("...", &window))->setObjectName("cmdDetails");
        window.show();
    }

    QLabel *label(const char *name) { return child<QLabel>(window, name); }
    // The panel's shade is read from the label palette's Window colour.
    QColor background(const char *name) { return label(name)->palette().color(QPalette::Window); }

    QWidget window;
};

// The three shades as pure RGB colours.
const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);
const QColor White(255, 255, 255);

} // namespace

TEST(TimeKeepingWindowsTest, FirstStartAsksForTheTargetThenShowsTheFigures)
{
    TkFixture fx;
    // Clearing the table path leads start-up into the first-start question.
    fx.session.tkTablePath.clear();
    MainWindow main;
    TimeKeeperPanel panel(&main.window, fx.session, fx.dialogs, fx.clock());

    whenShown<frmTKSet>([](frmTKSet &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Configure Timekeeping"));
        EXPECT_TRUE(w.isModal());
        EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(child<QLabel>(w, "lblExplain")->text(),
                  QStringLiteral("Please select the amount of time you hope to practice each day"));
        auto *minutes = child<QComboBox>(w, "cmbMinutes");
        // The minutes list runs from 0 to 599, and 30 is preselected.
        EXPECT_EQ(minutes->count(), 600);
        EXPECT_EQ(minutes->itemText(0), QStringLiteral("0"));
        EXPECT_EQ(minutes->itemText(599), QStringLiteral("599"));
        EXPECT_EQ(minutes->currentText(), QStringLiteral("30"));
        auto *unit = child<QLabel>(w, "lblMinutes");
        EXPECT_EQ(unit->text(), QStringLiteral("minutes"));
        EXPECT_TRUE(unit->isVisible());
        EXPECT_EQ(unit->buddy(), minutes);
        minutes->setCurrentText("1");
        // Escape must not close the window.
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible()) << "only Continue leaves the window";
        QTest::mouseClick(child<QPushButton>(w, "cmdContinue"), Qt::LeftButton);
    });
    panel.startUp();

    // Choosing 1 minute gives a target of 60 s. Today's new row holds 0 s, so the balance is 0 −
    // 60 and both shades are Red.
    EXPECT_EQ(fx.setting("TkPracticeTime"), QStringLiteral("1"));
    EXPECT_EQ(fx.setting("TkEnabled"), QStringLiteral("1"));
    EXPECT_TRUE(fx.session.timeKeepingOn);
    EXPECT_EQ(fx.rows(), (QList<TkFixture::Row> { { "2024-03-21", 0, 0 } }));
    EXPECT_EQ(main.label("lblToday")->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(main.label("lblOverall")->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(main.label("lblState")->text(), QStringLiteral("- 00:01:00"));
    EXPECT_EQ(main.background("lblToday"), Red);
    EXPECT_EQ(main.background("lblOverall"), Red);
    EXPECT_FALSE(main.label("lblState")->isHidden());
    EXPECT_FALSE(main.label("UniLabel1")->isHidden());

    // A study window adds its time; the main window shows it on its next activation.
    fx.session.studySeconds = 75;
    // A separate TimeKeeping writes to the same table, and refresh() reads it again for the
    // labels.
    TimeKeeping(fx.session, fx.dialogs, fx.clock()).addStudyTime(1);
    panel.refresh();
    EXPECT_EQ(main.label("lblToday")->text(), QStringLiteral("00:01:15"));
    // The tag holds the raw seconds: 75 for today, and an average of 75 / 1 = 75.0. Now 75 s
    // exceeds the 60 s target by 15 s, so both shades turn Green.
    EXPECT_EQ(main.label("lblToday")->property("tag").toLongLong(), 75);
    EXPECT_DOUBLE_EQ(main.label("lblOverall")->property("tag").toDouble(), 75.0);
    EXPECT_EQ(main.label("lblState")->text(), QStringLiteral("+ 00:00:15"));
    EXPECT_EQ(main.background("lblToday"), Green);
    EXPECT_EQ(main.background("lblOverall"), Green);
    EXPECT_TRUE(fx.dialogs.shown.isEmpty());
}

TEST(TimeKeepingWindowsTest, TimekeepingSwitchedOffInTheSetUpWindow)
{
    TkFixture fx;
    MainWindow main;
    TimeKeeperPanel panel(&main.window, fx.session, fx.dialogs, fx.clock());
    whenShown<frmTKSet>([](frmTKSet &w) {
        auto *minutes = child<QComboBox>(w, "cmbMinutes");
        auto *disable = child<QCheckBox>(w, "chkTKEnabled");
        EXPECT_EQ(disable->text(), QStringLiteral("Disable Timekeeping"));
        // A click on the box itself (the row is wider than the box and its text).
        const QPoint box(6, disable->height() / 2);
        QTest::mouseClick(disable, Qt::LeftButton, {}, box);
        EXPECT_FALSE(minutes->isEnabled());
        QTest::mouseClick(disable, Qt::LeftButton, {}, box);
        EXPECT_TRUE(minutes->isEnabled());
        // The three clicks switch it off, on and off again, and the minutes list is disabled only
        // while the box is ticked.
        QTest::mouseClick(disable, Qt::LeftButton, {}, box);
        QTest::mouseClick(child<QPushButton>(w, "cmdContinue"), Qt::LeftButton);
    });
    panel.startUp();

    // Switching off saves "0" and leaves the default target of 30 minutes.
    EXPECT_EQ(fx.setting("TkEnabled"), QStringLiteral("0"));
    EXPECT_EQ(fx.setting("TkPracticeTime"), QStringLiteral("30"));
    EXPECT_FALSE(fx.session.timeKeepingOn);
    EXPECT_EQ(fx.fieldCount(), 6) << "the table is made all the same";
    EXPECT_EQ(main.label("lblToday")->text(), QStringLiteral("Disabled"));
    EXPECT_EQ(main.label("lblOverall")->text(), QStringLiteral("Disabled"));
    EXPECT_EQ(main.background("lblToday"), White);
    EXPECT_EQ(main.background("lblOverall"), White);
    EXPECT_TRUE(main.label("lblState")->isHidden());
    EXPECT_TRUE(main.label("UniLabel1")->isHidden());
}

TEST(TimeKeepingWindowsTest, DetailsButton)
{
    TkFixture fx;
    fx.today = QDate(2024, 3, 21);
    fx.writeTable({});
    MainWindow main;
    TimeKeeperPanel panel(&main.window, fx.session, fx.dialogs, fx.clock());
    auto *details = child<QPushButton>(main.window, "cmdDetails");
    EXPECT_EQ(details->toolTip(), QStringLiteral("View Timekeeping Records"));

    // With an empty table, the button shows a warning instead of opening the window.
    QTest::mouseClick(details, Qt::LeftButton);
    ASSERT_EQ(fx.dialogs.shown.size(), 1);
    EXPECT_EQ(fx.dialogs.shown[0].title, QStringLiteral("View Timekeeping"));
    EXPECT_EQ(fx.dialogs.shown[0].text,
              QStringLiteral("Timekeeping records are not available until you start testing"));
    EXPECT_EQ(fx.dialogs.shown[0].icon, MessageIcon::Warning);

    fx.writeTable({ { "2024-03-01", 3600, 2 }, { "2024-03-21", 1800, 1 } });
    // refresh() updates the main labels to the new records, because the expected rows below are
    // built from them.
    panel.refresh();
    whenShown<frmPeriod>([&](frmPeriod &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Practice Details"));
        EXPECT_TRUE(w.isModal());
        auto *grid = child<QTableWidget>(w, "flx1");
        ASSERT_EQ(grid->rowCount(), 9);
        ASSERT_EQ(grid->columnCount(), 2);
        QStringList shown;
        for (int row = 0; row < grid->rowCount(); ++row)
            shown << grid->item(row, 0)->text() + " = " + grid->item(row, 1)->text();
        const QStringList expected = {
            "Date Started = " + QLocale().toString(QDate(2024, 3, 1), QLocale::ShortFormat),
            "Time Passed = 3 Weeks 0 Days",
            "Daily Time Target = 30 minutes",
            "Today's Practice Time = " + main.label("lblToday")->text(),
            "Total Practice Time = 01:30:00",
            "Average Practice Time = " + main.label("lblOverall")->text(),
            "Balance = " + main.label("lblState")->text(),
            "Total Sessions = 3",
            "Average Session Per Day = 1.50",
        };
        // Counting 1 to 21 March gives 21 days. The total is 3600 + 1800 = 5400 s, so the average
        // is 5400 / 21 ≈ 257 s (00:04:17). The balance is 5400 − 21 × 1800 = −32400 s, which is −9
        // h. That gives 3 sessions over 2 records, or 1.50.
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(main.label("lblToday")->text(), QStringLiteral("00:30:00"));
        EXPECT_EQ(main.label("lblOverall")->text(), QStringLiteral("00:04:17"));
        EXPECT_EQ(main.label("lblState")->text(), QStringLiteral("- 09:00:00"));
        // The widths are given in twips, 1440 to the inch, and are turned into pixels at the
        // window's logical DPI.
        EXPECT_EQ(grid->columnWidth(0), 2500 * w.logicalDpiX() / 1440);
        EXPECT_EQ(grid->columnWidth(1), 2100 * w.logicalDpiX() / 1440);
        QTest::mouseClick(child<QPushButton>(w, "cmdClose"), Qt::LeftButton);
    });
    QTest::mouseClick(details, Qt::LeftButton);
    // After Close no details window stays open, and no further message was shown.
    EXPECT_EQ(visibleWindow<frmPeriod>(), nullptr);
    EXPECT_EQ(fx.dialogs.shown.size(), 1);
}

TEST(TimeKeepingWindowsTest, DetailsWhileTimekeepingIsOff)
{
    TkFixture fx;
    fx.session.timeKeepingOn = false;
    fx.writeTable({ { "2024-03-01", 3600, 2 } });
    frmPeriod window(fx.session, fx.dialogs, nullptr, fx.clock());
    window.show();
    auto *grid = child<QTableWidget>(window, "flx1");
    for (int row = 0; row < grid->rowCount(); ++row) {
        SCOPED_TRACE(row);
        // Row 5, Average Practice Time, is left empty while timekeeping is off.
        EXPECT_EQ(grid->item(row, 1)->text(), row == 5 ? QString() : QStringLiteral("Disabled"));
    }
    // Unlike the set-up window, this window closes on Escape.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// At its smallest the details window shows every label and figure whole, without scrolling.
TEST(TimeKeepingWindowsTest, DetailsShowEveryFigureAtTheSmallestSize)
{
    TkFixture fx;
    fx.writeTable({ { "2024-03-01", 3600, 2 }, { "2024-03-21", 125, 1 } });
    frmPeriod window(fx.session, fx.dialogs, nullptr, fx.clock());
    window.show();
    window.resize(window.minimumSizeHint());
    // Pending layout requests are handled so that the table's geometry fits the new size before
    // cells are measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto *grid = child<QTableWidget>(window, "flx1");
    ASSERT_EQ(grid->rowCount(), 9);
    const QRect visible = grid->viewport()->rect();
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < 2; ++column) {
            const QTableWidgetItem *item = grid->item(row, column);
            SCOPED_TRACE(item->text().toStdString());
            const QRect cell = grid->visualItemRect(item);
            EXPECT_TRUE(visible.contains(cell)) << "cell outside the visible area";
            EXPECT_LE(grid->fontMetrics().horizontalAdvance(item->text()), cell.width());
        }
    }
}
