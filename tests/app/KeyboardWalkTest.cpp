// Every window the main window opens, walked offscreen for what keyboard and screen reader users
// need. The windows are found through the registry of the real program, so a window that comes
// with a later version is walked as soon as it is registered.
#include "app/AppWindows.h"
#include "app/MenuFixture.h"
#include "app/WindowAudit.h"
#include "words/CategoryLayout.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace L = CategoryLayout;

// Audits each top-level window the first time it is shown, including modal ones while their own
// event loop runs (also one opened while another window is audited), and closes modal windows
// with Escape as a keyboard user would.
class WindowWalker
{
public:
    using Check = std::function<QStringList(QWidget *window)>;

    WindowWalker(QWidget *home, Check check)
        : m_home(home)
        , m_check(std::move(check))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { visit(); });
        m_timer.start(30);
    }

    void visit()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window == m_home || window->windowType() == Qt::Popup
                || window->windowType() == Qt::ToolTip || audited.contains(window))
                continue;
            audit(window);
        }
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            closeWithEscape(modal);
    }

    // Closes every window still open (the windows shown without a loop of their own).
    void closeAll()
    {
        visit();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window == m_home || window->windowType() == Qt::Popup)
                continue;
            if (auto *dialog = qobject_cast<QDialog *>(window))
                closeWithEscape(dialog);
            if (window->isVisible())
                window->close();
        }
        QApplication::processEvents();
    }

    void audit(QWidget *window)
    {
        audited << window;
        names << WindowAudit::windowName(window);
        window->activateWindow();
        QTest::qWaitForWindowActive(window, 500);
        QTest::qWait(50); // what the window does once it is shown (it may open another)
        if (!window->isVisible())
            return;
        window->activateWindow();
        QTest::qWaitForWindowActive(window, 500);
        faults << m_check(window);
    }

    // The window again, in the state a step put it in (a test that runs shows other buttons).
    void auditAgain(QWidget *window, const QString &state)
    {
        if (!window || !window->isVisible())
            return;
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window, 500);
        for (const QString &fault : m_check(window))
            faults << fault + QStringLiteral(" (") + state + QLatin1Char(')');
    }

    void closeWithEscape(QDialog *dialog)
    {
        QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, Qt::Key_Escape);
        if (dialog->isVisible()) {
            faults << WindowAudit::windowName(dialog)
                    + QStringLiteral(": Escape does not close it");
            dialog->reject();
        }
    }

    QSet<QWidget *> audited;
    QStringList names;
    QStringList faults;

private:
    QWidget *m_home;
    Check m_check;
    QTimer m_timer;
};

// What the walk does in a window once it is open, so that the states and the windows it opens
// are walked too: a button clicked or a menu entry triggered, after which the window is checked
// again (any window that opens is checked by the walker).
struct Step
{
    MenuWindow window;
    const char *control; // a button or action of the window
    const char *state; // named in the faults found after it
};
constexpr Step Steps[] = {
    { MenuWindow::ChoiceTest, "cmdStart", "test running" },
    { MenuWindow::TypeAnswerTest, "cmdStart", "test running" },
    { MenuWindow::ManageWords, "mnuRenameallcategories", "after Rename All" },
};

// The window a registry opener showed (not the main window); null for a modal window, which
// the walker checks and closes while it runs.
QWidget *openedWindow(QWidget *home)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != home && window->isVisible() && window->windowType() != Qt::Popup
            && window->windowType() != Qt::ToolTip && !QApplication::activeModalWidget())
            return window;
    return nullptr;
}

// Opens the main window and, from it, every window of the program's registry (and About), and
// runs the check on each. Returns the faults; `names` gets the windows walked.
QStringList walkEveryWindow(const WindowWalker::Check &check, QStringList &names)
{
    MenuFixture f;
    f.closer.reset(); // the walker closes the windows itself
    f.writeAllCategories(6, 1);
    f.writeCategory(2, 6, 6); // a ticked category
    AppWindows app(f.dialogs);
    MenuWindows openers = app.menuWindows(f.session);
    FrmMenu &menu = f.show(openers);

    WindowWalker walker(&menu, check);
    walker.audit(&menu);
    menu.findChild<QAction *>(QStringLiteral("mnuAbout"))->trigger();
    walker.closeAll();

    for (const MenuWindow window : EveryMenuWindow) {
        if (!openers.has(window))
            continue;
        Session &s = f.session;
        s.openedFrom.clear();
        s.pendingAction.clear();
        s.currentCategory = L::byIndex(1).tag;
        s.currentCategoryIndex = 1;
        f.reactivate();
        openers.open(window, menu);
        for (const Step &step : Steps) {
            if (step.window != window)
                continue;
            QWidget *opened = openedWindow(&menu);
            if (!opened)
                continue;
            const QString control = QLatin1String(step.control);
            if (auto *button = opened->findChild<QAbstractButton *>(control);
                button && button->isEnabled())
                button->click();
            else if (auto *action = opened->findChild<QAction *>(control);
                     action && action->isEnabled())
                action->trigger();
            else
                walker.faults << WindowAudit::windowName(opened) + QStringLiteral(": no ") + control
                        + QStringLiteral(" to walk on with");
            QTest::qWait(50);
            walker.auditAgain(opened, QLatin1String(step.state));
        }
        walker.closeAll();
    }
    f.reactivate();
    names = walker.names;
    return walker.faults;
}

void expectWalked(const QStringList &names)
{
    // The walk reached the windows behind the openers, not the main window alone.
    for (const char *expected :
         { "frmTest", "frmManageWords", "frmPractice", "frmCompare", "frmCreateMP3" })
        EXPECT_TRUE(names.contains(QLatin1String(expected)))
            << expected
            << " not walked; walked: " << names.join(QStringLiteral(", ")).toStdString();
}

TEST(KeyboardWalkTest, EveryWindowIsUsableByKeyboardAndNamedForScreenReaders)
{
    QStringList names;
    const QStringList faults = walkEveryWindow(
        [](QWidget *window) {
            return WindowAudit::duplicateMnemonics(window) + WindowAudit::unnamedControls(window)
                + WindowAudit::accessibilityFaults(window) + WindowAudit::cellTextFaults(window)
                + WindowAudit::tabOrderFaults(window);
        },
        names);
    EXPECT_TRUE(faults.isEmpty()) << "windows walked: "
                                  << names.join(QStringLiteral(", ")).toStdString() << "\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
    expectWalked(names);
    // The window a step opens from Manage Words, modal over it.
    EXPECT_TRUE(names.contains(QStringLiteral("frmRenameAll")));
}

// Run by CTest at QT_SCALE_FACTOR 1 and 2 (the factor must be set before the application starts).
TEST(HighDpiWalkTest, EveryWindowDrawsWithoutCutOffLabelsAndSharpPictures)
{
    const qreal ratio = qApp->devicePixelRatio();
    QStringList names;
    const QStringList faults = walkEveryWindow(
        [ratio](QWidget *window) {
            QStringList found = WindowAudit::cutOffLabels(window);
            const QPixmap shot = window->grab();
            if (shot.isNull() || shot.devicePixelRatio() != ratio)
                found << WindowAudit::windowName(window)
                        + QStringLiteral(": drawn at %1 for a screen of %2")
                              .arg(shot.devicePixelRatio())
                              .arg(ratio);
            // Pictures drawn for the window match the screen's density.
            for (QLabel *label : window->findChildren<QLabel *>()) {
                const QPixmap picture = label->pixmap();
                if (label->isVisibleTo(window) && !picture.isNull()
                    && picture.devicePixelRatio() < ratio)
                    found << WindowAudit::windowName(window)
                            + QStringLiteral(": picture of %1 is drawn at %2 for a screen of %3")
                                  .arg(label->objectName())
                                  .arg(picture.devicePixelRatio())
                                  .arg(ratio);
            }
            return found;
        },
        names);
    EXPECT_TRUE(faults.isEmpty()) << "scale " << ratio << ", windows walked: "
                                  << names.join(QStringLiteral(", ")).toStdString() << "\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
    expectWalked(names);
}

TEST(KeyboardWalkTest, CategoryButtonsAnswerTheArrowKeys)
{
    MenuFixture f;
    f.writeAllCategories(3);
    f.show();
    auto *first = f.control<QPushButton>(QStringLiteral("cmdCategory_0"));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f.control<QPushButton>(QStringLiteral("cmdCategory_2")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f.control<QPushButton>(QStringLiteral("cmdCategory_1")));
}

TEST(KeyboardWalkTest, TheMeterAndTheTicksAreNamedWithTheirValue)
{
    MenuFixture f;
    f.writeAllCategories(4);
    f.writeCategory(2, 4, 4); // all banked: ticked
    f.writeCategory(3, 4, 2);
    f.show();
    auto *meter = f.control<QWidget>(QStringLiteral("bar1"));
    EXPECT_EQ(meter->accessibleName(), QStringLiteral("Words banked"));
    EXPECT_EQ(meter->accessibleDescription(), QStringLiteral("8% banked: 6 of 72 words"));
    auto *tick = f.control<QWidget>(QStringLiteral("imgTick_1"));
    ASSERT_TRUE(tick);
    EXPECT_FALSE(tick->accessibleName().isEmpty());
}

} // namespace
