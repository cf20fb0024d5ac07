/*
 * Drives the restore-point window end to end from the main window's menu. Each test builds a
 * BackupFixture and shows the main window with a registry whose RestorePoints entry opens
 * frmBackup. It then works inside the modal window through inWindow, which triggers mnuBackup,
 * runs the steps once the window is visible and clicks cmdClose if the steps left it open. Answers
 * to message boxes are queued on the scripted dialogs before the button that asks is clicked, and
 * the texts and titles shown are read back from them. Restore points are checked both as rows of
 * the grid flx1 and as numbered .gsb archives in the user data folder's backups folder.
 */
#include "app/MenuFixture.h"
#include "core/dbf/Table.h"
#include "maintenance/ModalWindow.h"
#include "maintenance/RestorePoints.h"
#include "maintenance/ui/frmBackup.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A learner with restore points to make, and the main window that opens them.
struct BackupFixture : MenuFixture
{
    // Gives the session a non-empty archive password before any restore point is made.
    BackupFixture()
    {
        session.archivePassword = QStringLiteral("the archive password");
        closer.reset(); // the test drives the modal window itself
    }

    // Opens the window from the main window's menu, runs `steps` in it and closes it.
    void inWindow(const std::function<void(frmBackup &)> &steps)
    {
        // The open step returns only when the modal window closes. inModalWindow therefore runs
        // the steps from a zero-delay timer once the window is visible, and clicks cmdClose only
        // if the steps did not close it themselves.
        inModalWindow<frmBackup>(
            [this] { control<QAction>(QStringLiteral("mnuBackup"))->trigger(); }, steps,
            [](frmBackup &w) { w.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click(); });
    }

    // Registers only the RestorePoints entry, so the menu action opens frmBackup with the
    // fixture's session and scripted dialogs, parented to the main window.
    MenuWindows windows()
    {
        MenuWindows registry;
        registry.set(MenuWindow::RestorePoints,
                     [this](FrmMenu &main) { frmBackup::open(session, dialogs, &main); });
        return registry;
    }

    // Path of one restore-point archive. The tests expect the points to be numbered in creation
    // order from 1, so the first point made is backups("1.gsb") and the second "2.gsb".
    QString backups(const QString &name) const
    {
        return session.userDataFolder + QStringLiteral("/backups/") + name;
    }
};

QPushButton *button(QWidget &window, const char *name)
{
    return child<QPushButton>(window, name);
}

// Clicks the centre of the row's column-2 cell, which holds the name, on the viewport, because
// that is the widget that takes the table's mouse events. With no rows the model index is invalid,
// so the click lands on no cell, and the second test relies on that.
void clickRow(QWidget &window, int row)
{
    auto *grid = child<QTableWidget>(window, "flx1");
    const QRect cell = grid->visualRect(grid->model()->index(row, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// A cell with no item gives an empty string instead of a null dereference. Column 1 holds the date
// text and column 2 the point's name.
QString gridText(QWidget &window, int row, int column)
{
    QTableWidgetItem *item = child<QTableWidget>(window, "flx1")->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// Every category is written so that the main window's cell (1, 3) shows 2. A point is made,
// category 2 is then rewritten to show 9, and restoring the point brings cell (2, 3) back to 2.
TEST(BackupWindow, LearnerMakesARestorePointBanksWordsAndRestoresTheCounts)
{
    BackupFixture f;
    f.writeAllCategories(10, 2);
    f.show(f.windows());
    ASSERT_EQ(f.cell(1, 3), QStringLiteral("2"));

    f.inWindow([&](frmBackup &w) {
        // Create stays disabled until the name box holds text, and becomes enabled as soon as the
        // first key arrives.
        EXPECT_FALSE(button(w, "cmdBackupNow")->isEnabled());
        QTest::keyClicks(child<QLineEdit>(w, "txtName"), QStringLiteral("Before the exam"));
        EXPECT_TRUE(button(w, "cmdBackupNow")->isEnabled());
        button(w, "cmdBackupNow")->click();
        EXPECT_EQ(f.dialogs.texts().last(), QStringLiteral("Restore Point Created"));
        // The new point is the first row: its date column uses the same formatting as
        // RestorePoints::dateText for today, and its name column holds the typed name.
        EXPECT_EQ(gridText(w, 0, 1), RestorePoints::dateText(QDate::currentDate()));
        EXPECT_EQ(gridText(w, 0, 2), QStringLiteral("Before the exam"));
        // After a point is made the name box is emptied, so Create turns disabled again and keeps
        // its label.
        EXPECT_TRUE(child<QLineEdit>(w, "txtName")->text().isEmpty());
        EXPECT_FALSE(button(w, "cmdBackupNow")->isEnabled());
        EXPECT_EQ(button(w, "cmdBackupNow")->text(), QStringLiteral("Create Restore &Point"));
    });
    // Checked after the window has closed: the first point's archive is the file 1.gsb.
    EXPECT_TRUE(QFileInfo::exists(f.backups(QStringLiteral("1.gsb"))));

    // Words banked after the point.
    f.writeCategory(2, 10, 9);
    // The flag is set by hand so that reactivating the main window rereads the tables and the new
    // count 9 appears in cell (2, 3).
    f.session.menuRefreshNeeded = true;
    f.reactivate();
    ASSERT_EQ(f.cell(2, 3), QStringLiteral("9"));

    f.inWindow([&](frmBackup &w) {
        clickRow(w, 0);
        EXPECT_TRUE(button(w, "cmdRestore")->isEnabled());
        // The Yes is queued before the click because the restore asks its question modally inside
        // the click handler.
        f.dialogs.boxAnswers.enqueue(DialogResult::Yes);
        button(w, "cmdRestore")->click();
        EXPECT_TRUE(f.dialogs.texts().last().startsWith(QStringLiteral("Restore Complete.\n")));
        // A successful restore sets the refresh flag itself, so the reactivation after the window
        // closes shows the restored count 2.
        EXPECT_TRUE(f.session.menuRefreshNeeded);
    });
    f.reactivate();
    EXPECT_EQ(f.cell(2, 3), QStringLiteral("2"));
}

// Starts with no restore points, then checks which buttons a row choice and the name box enable,
// disable, show or hide.
TEST(BackupWindow, ButtonsFollowTheChoiceAndTheNameBox)
{
    BackupFixture f;
    f.show(f.windows());
    f.inWindow([&](frmBackup &w) {
        // No restore points: a click on the grid chooses nothing.
        clickRow(w, 0);
        // With nothing chosen, Restore is disabled and Delete and Overwrite are hidden.
        EXPECT_FALSE(button(w, "cmdRestore")->isEnabled());
        EXPECT_TRUE(button(w, "cmdDelete")->isHidden());
        EXPECT_TRUE(button(w, "cmdOverWrite")->isHidden());

        auto *name = child<QLineEdit>(w, "txtName");
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("First"));
        button(w, "cmdBackupNow")->click();
        QTest::keyClicks(name, QStringLiteral("Second"));
        button(w, "cmdBackupNow")->click();

        // Row 1 is the second point, "Second". Choosing it enables Restore, shows Delete and
        // Overwrite, and leaves Create disabled.
        clickRow(w, 1);
        EXPECT_TRUE(button(w, "cmdRestore")->isEnabled());
        EXPECT_FALSE(button(w, "cmdDelete")->isHidden());
        EXPECT_FALSE(button(w, "cmdOverWrite")->isHidden());
        EXPECT_FALSE(button(w, "cmdBackupNow")->isEnabled());

        // Going into the name box forgets the choice, Overwrite included.
        QTest::mouseClick(name, Qt::LeftButton);
        name->setFocus(Qt::MouseFocusReason);
        EXPECT_FALSE(button(w, "cmdRestore")->isEnabled());
        EXPECT_TRUE(button(w, "cmdDelete")->isHidden());
        EXPECT_TRUE(button(w, "cmdOverWrite")->isHidden());

        // The box takes only what the name field holds.
        name->insert(QString(70, QChar(0x5B57))); // as an input method would
        EXPECT_EQ(name->text(), QString(21, QChar(0x5B57)));
        name->clear();
        // Emptying the box disables Create again.
        EXPECT_FALSE(button(w, "cmdBackupNow")->isEnabled());

        // Keyboard: the arrow keys choose a row.
        auto *grid = child<QTableWidget>(w, "flx1");
        // With focus on the grid and no row chosen, Down picks a row just as a click does.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_TRUE(button(w, "cmdRestore")->isEnabled());
    });
}

// Two points, A and B, are made and so stored as 1.gsb and 2.gsb. The test then covers reusing a
// name, Overwrite and Delete, each answered through queued dialog results.
TEST(BackupWindow, SameNameOverwritesDeleteRemovesAndNoStopsEverything)
{
    BackupFixture f;
    f.writeAllCategories(3);
    f.show(f.windows());
    f.inWindow([&](frmBackup &w) {
        auto *name = child<QLineEdit>(w, "txtName");
        for (const char *text : { "A", "B" }) {
            QTest::keyClicks(name, QString::fromLatin1(text));
            button(w, "cmdBackupNow")->click();
        }
        // The archive's bytes are kept so a rewrite can be detected. writeCategory then changes
        // the data, so that a later archive of the same point differs from this one.
        const QByteArray first = TestFiles::read(f.backups(QStringLiteral("1.gsb")));
        f.writeCategory(1, 3, 3);

        // The same name answered No: nothing happens.
        f.dialogs.boxAnswers.enqueue(DialogResult::No);
        QTest::keyClicks(name, QStringLiteral("A"));
        button(w, "cmdBackupNow")->click();
        EXPECT_EQ(f.dialogs.shown.last().title, QStringLiteral("Delete User"));
        EXPECT_EQ(TestFiles::read(f.backups(QStringLiteral("1.gsb"))), first);

        // Answered Yes: the archive is rewritten without a second question, no record added.
        const int asked = int(f.dialogs.shown.size());
        f.dialogs.boxAnswers.enqueue(DialogResult::Yes);
        // setText replaces whatever the box held after the No, whereas keyClicks would append to
        // it.
        name->setText(QStringLiteral("A"));
        button(w, "cmdBackupNow")->click();
        EXPECT_EQ(f.dialogs.shown.size(), asked + 2);
        EXPECT_EQ(f.dialogs.texts().last(), QStringLiteral("Restore Point Created"));
        EXPECT_NE(TestFiles::read(f.backups(QStringLiteral("1.gsb"))), first);
        EXPECT_EQ(child<QTableWidget>(w, "flx1")->rowCount(), 2);

        // Overwrite asks with the name in quotes; No keeps the archive.
        clickRow(w, 1);
        const QByteArray second = TestFiles::read(f.backups(QStringLiteral("2.gsb")));
        f.writeCategory(1, 3, 0);
        f.dialogs.boxAnswers.enqueue(DialogResult::No);
        button(w, "cmdOverWrite")->click();
        EXPECT_EQ(f.dialogs.texts().last(),
                  QStringLiteral("Are you sure you want to overwrite the backup \"B\""));
        EXPECT_EQ(TestFiles::read(f.backups(QStringLiteral("2.gsb"))), second);

        // Delete.
        f.dialogs.boxAnswers.enqueue(DialogResult::Yes);
        button(w, "cmdDelete")->click();
        EXPECT_EQ(f.dialogs.shown.last().title, QStringLiteral("Delete Backup"));
        EXPECT_FALSE(QFileInfo::exists(f.backups(QStringLiteral("2.gsb"))));
        EXPECT_EQ(child<QTableWidget>(w, "flx1")->rowCount(), 1);
        EXPECT_EQ(gridText(w, 0, 2), QStringLiteral("A"));
        EXPECT_TRUE(button(w, "cmdDelete")->isHidden());
        EXPECT_FALSE(button(w, "cmdRestore")->isEnabled());
    });
}

// One point is made and its archive is then overwritten with junk. Restoring it must warn under
// the title "Restore from Backup", leave the refresh flag false and leave table 3 exactly as it
// was.
TEST(BackupWindow, ARestorePointThatCannotBeRestoredIsReportedAndChangesNothing)
{
    BackupFixture f;
    f.writeAllCategories(4, 1);
    f.show(f.windows());
    f.inWindow([&](frmBackup &w) {
        QTest::keyClicks(child<QLineEdit>(w, "txtName"), QStringLiteral("p"));
        button(w, "cmdBackupNow")->click();
    });
    // The archive's contents are replaced by a few plain bytes, so it can no longer be restored.
    TestFiles::write(f.backups(QStringLiteral("1.gsb")), "damaged");
    f.writeCategory(3, 4, 4);
    const QByteArray banked = TestFiles::read(f.tablePath(3));
    // The flag is cleared first, so the check inside the window can pass only if the failed
    // restore did not set it.
    f.session.menuRefreshNeeded = false;

    f.inWindow([&](frmBackup &w) {
        clickRow(w, 0);
        f.dialogs.boxAnswers.enqueue(DialogResult::Yes);
        button(w, "cmdRestore")->click();
        EXPECT_EQ(f.dialogs.shown.last().title, QStringLiteral("Restore from Backup"));
        EXPECT_EQ(f.dialogs.shown.last().icon, MessageIcon::Warning);
        EXPECT_FALSE(f.session.menuRefreshNeeded);
    });
    // Table 3's bytes, compared with those written just before the restore, prove the failed
    // restore wrote nothing to it.
    EXPECT_EQ(TestFiles::read(f.tablePath(3)), banked);
}
