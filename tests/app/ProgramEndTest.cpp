// The program ends only when the learner ends it. A window opened from the main window hides the
// main window; a message box shown over it belongs to it, and closing the box leaves the program
// running, even when no window is active (no window manager, or the box that answered before
// has just closed).
#include "app/AppWindows.h"
#include "app/MenuFixture.h"
#include "core/ui/QtDialogs.h"
#include "words/CategoryLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

namespace L = CategoryLayout;

// Counts the requests to end the event loop that Qt posts by itself (when it takes the last
// window closed for the end of the program), and keeps them from ending the test.
class QuitWatch : public QObject
{
public:
    QuitWatch() { qApp->installEventFilter(this); }
    ~QuitWatch() override { qApp->removeEventFilter(this); }
    int quits = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit) {
            ++quits;
            return true;
        }
        return false;
    }
};

// The window an opener showed: the modal window that runs, else the shown window that is not
// the main window.
QWidget *openedWindow(QWidget *home)
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != home && window->isVisible() && window->windowType() != Qt::Popup
            && window->windowType() != Qt::ToolTip)
            return window;
    return nullptr;
}

// Closes what a window left open (the window under a modal one), so the next starts alone.
void closeOthers(QWidget *home)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == home || !window->isVisible() || window->windowType() == Qt::Popup
            || window->windowType() == Qt::ToolTip)
            continue;
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
    }
    QApplication::processEvents();
}

} // namespace

TEST(ProgramEndTest, AMessageOverAnyWindowBelongsToItAndClosingItLeavesTheProgramRunning)
{
    MenuFixture f;
    f.closer.reset();
    f.writeAllCategories(6, 1);
    AppWindows app(f.dialogs);
    MenuWindows openers = app.menuWindows(f.session);
    FrmMenu &menu = f.show(openers);
    QtDialogs dialogs; // the program's own message boxes
    QuitWatch watch;
    QStringList faults;
    QStringList walked;
    bool managerLeftEndsTheProgram = false;

    QTimer::singleShot(0, [&] {
        for (const MenuWindow window : EveryMenuWindow) {
            if (!openers.has(window))
                continue;
            Session &s = f.session;
            s.openedFrom.clear();
            s.pendingAction.clear();
            s.currentCategory = L::byIndex(1).tag;
            s.currentCategoryIndex = 1;
            f.reactivate();
            const int quitsBefore = watch.quits;
            bool done = false;
            QString name;
            // Once the window is up: no window active, a message asked, shown and closed.
            QTimer::singleShot(150, [&] {
                QWidget *asker = openedWindow(&menu);
                // The tip some windows show as they open is closed: the window under it asks.
                for (int i = 0; i < 3 && asker && asker->objectName() == QLatin1String("frmTip");
                     ++i) {
                    if (auto *tip = qobject_cast<QDialog *>(asker))
                        tip->reject();
                    else
                        asker->close();
                    QTest::qWait(50);
                    asker = openedWindow(&menu);
                }
                if (!asker) {
                    done = true; // a window that closed by itself
                    return;
                }
                name = asker->objectName();
                walked << name;
                QApplication::setActiveWindow(nullptr);
                QPointer<QWidget> parent;
                bool shown = false;
                QTimer::singleShot(50, [&] {
                    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                    if (!box)
                        return;
                    shown = true;
                    parent = box->parentWidget() ? box->parentWidget()->window() : nullptr;
                    box->button(QMessageBox::Ok)->click();
                });
                dialogs.information(QStringLiteral("Glossarion"), QStringLiteral("A message"));
                QTest::qWait(50); // what Qt does when a window closes
                if (!shown)
                    faults << name + QStringLiteral(": the message was not shown");
                else if (parent != asker)
                    faults << name + QStringLiteral(": the message box belongs to ")
                            + (parent ? parent->objectName() : QStringLiteral("no window"));
                if (watch.quits != quitsBefore)
                    faults << name + QStringLiteral(": closing the message ended the program");
                if (window == MenuWindow::LanguageManager) {
                    // The manager is the program's window now: leaving it ends the program.
                    const bool before = app.endRequested();
                    asker->close();
                    managerLeftEndsTheProgram = !before && app.endRequested();
                } else if (auto *dialog = qobject_cast<QDialog *>(asker);
                           dialog && dialog == QApplication::activeModalWidget()) {
                    dialog->reject();
                } else {
                    asker->close();
                }
                done = true;
            });
            // A modal window runs here until the step above closes it.
            menu.hide();
            openers.open(window, menu);
            (void)QTest::qWaitFor([&] { return done; }, 5000);
            if (!done)
                faults << name + QStringLiteral(": the window did not close");
            QTest::qWait(50);
            if (window != MenuWindow::LanguageManager)
                closeOthers(&menu);
            if (watch.quits != quitsBefore)
                faults << name + QStringLiteral(": closing the window ended the program");
            if (window != MenuWindow::LanguageManager && app.endRequested())
                faults << name + QStringLiteral(": the program was ended");
        }
        QCoreApplication::exit(7);
    });
    // The event loop the program runs in: Qt ends it by itself only from here.
    const int status = QApplication::exec();
    EXPECT_EQ(status, 7);
    EXPECT_EQ(watch.quits, 0);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    for (const char *expected : { "frmCompare", "frmDrills", "frmTest", "frmLanguages" })
        EXPECT_TRUE(walked.contains(QLatin1String(expected)))
            << expected << " not opened; opened: " << walked.join(", ").toStdString();
    EXPECT_TRUE(managerLeftEndsTheProgram);
    EXPECT_TRUE(f.endedWith.isEmpty());
}
