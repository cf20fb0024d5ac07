// glossarion-bench-window: the references of the start-up benchmark, windows of the main window's
// size that report when they have appeared, the way glossarion reports its main window: once the
// first picture of the window has been drawn (for a window of this size that alone means filling
// a few megabytes of fresh memory) and the event loop has come round again.
//
//   (no argument)  a bare window.
//   --text         a window with one line of text: it also loads the font configuration and a
//                  font, as every window with text must.
//   --unpainted    a bare window that reports as soon as it is shown, before it is drawn.
//
// glossarion-bench-window-libs is the same program linked with every library glossarion links
// (sound, downloads, archives, cryptography), which the dynamic loader loads before main().
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void reportShown()
{
    std::fputs("glossarion: main window shown\n", stdout);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

// Reports after the window's first paint.
template<typename Base> class ReportingWindow : public Base
{
public:
    using Base::Base;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        Base::paintEvent(event);
        if (!m_reported) {
            m_reported = true;
            QTimer::singleShot(0, this, &reportShown);
        }
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char *argv[])
{
    std::fputs("glossarion: main reached\n", stdout);
    std::fflush(stdout);
    const char *mode = argc > 1 ? argv[1] : "";
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    if (std::strcmp(mode, "--text") == 0)
        window = std::make_unique<ReportingWindow<QLabel>>(QStringLiteral("Glossarion"));
    else if (std::strcmp(mode, "--unpainted") == 0)
        window = std::make_unique<QWidget>();
    else
        window = std::make_unique<ReportingWindow<QWidget>>();
    window->resize(900, 640);
    window->show();
    if (std::strcmp(mode, "--unpainted") == 0)
        QTimer::singleShot(0, &app, &reportShown);
    return QApplication::exec();
}
