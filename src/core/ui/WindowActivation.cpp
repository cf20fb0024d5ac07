/*
 * Finds the window that a later start of the program should bring up, then restores, raises and
 * activates it.
 */
#include "core/ui/WindowActivation.h"

#include <QApplication>
#include <QWidget>

QWidget *bringProgramWindowForward()
{
    QWidget *window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    if (!window) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        // The last window in the list that passes the test wins; tooltips and popups are skipped.
        for (QWidget *candidate : windows) {
            if (candidate->isVisible() && candidate->isWindow()
                && !(candidate->windowFlags() & Qt::ToolTip)
                && candidate->windowType() != Qt::Popup)
                window = candidate;
        }
    }
    if (!window)
        return nullptr;
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
