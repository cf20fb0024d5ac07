#include "SystemFacts.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QScreen>
#include <QWidget>

namespace SystemFacts {

bool soundDevicePresent()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool screenWideEnough()
{
    const QWidget *active = QApplication::activeWindow();
    const QScreen *screen = active ? active->screen() : QGuiApplication::primaryScreen();
    return !screen || screen->geometry().width() >= 800;
}

} // namespace SystemFacts
