// glossarion-bench-window: the reference for the start-up benchmark, a bare Qt window of the main
// window's size that reports when it is shown, the way glossarion reports its main window.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    std::fputs("glossarion: main reached\n", stdout);
    std::fflush(stdout);
    QApplication app(argc, argv);
    QWidget window;
    window.resize(900, 640);
    window.show();
    QTimer::singleShot(0, &app, [] {
        std::fputs("glossarion: main window shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
