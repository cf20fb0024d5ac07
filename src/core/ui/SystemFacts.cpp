/*
 * Tells whether the screen of the learner's current window is wide enough, judged by the width of
 * its geometry.
 */
#include "core/ui/SystemFacts.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace SystemFacts {

bool screenWideEnough()
{
    const QWidget *active = QApplication::activeWindow();
    const QScreen *screen = active ? active->screen() : QGuiApplication::primaryScreen();
    return !screen || screen->geometry().width() >= 800;
}

} // namespace SystemFacts
