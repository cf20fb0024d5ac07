// glossarion-bench-window: the reference for the start-up benchmark, a bare Qt window of the main
// window's size that reports when it is shown, the way glossarion reports its main window. With
// --text the window shows one line of text, so that it also loads the fonts, as every window with
// text does.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    std::fputs("glossarion: main reached\n", stdout);
    std::fflush(stdout);
    const bool withText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    if (withText)
        window = std::make_unique<QLabel>(QStringLiteral("Glossarion"));
    else
        window = std::make_unique<QWidget>();
    window->resize(900, 640);
    window->show();
    QTimer::singleShot(0, &app, [] {
        std::fputs("glossarion: main window shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
