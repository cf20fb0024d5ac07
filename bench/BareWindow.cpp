// glossarion-bench-window: the references of the start-up benchmark, windows of the main window's
// size that report when they are shown, the way glossarion reports its main window.
//
//   (no argument)  a bare window: reports as soon as it is shown, before anything is drawn.
//   --text         a window with one line of text: reports once that text has been drawn, so it
//                  has loaded the font configuration and a font, as every window with text must.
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

// A label that reports after its first paint.
class TextWindow : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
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
    const bool withText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    if (withText)
        window = std::make_unique<TextWindow>(QStringLiteral("Glossarion"));
    else
        window = std::make_unique<QWidget>();
    window->resize(900, 640);
    window->show();
    if (!withText)
        QTimer::singleShot(0, &app, &reportShown);
    return QApplication::exec();
}
