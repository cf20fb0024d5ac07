// Glossarion: the vocabulary trainer.
#include <QApplication>
#include <QMessageBox>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glossarion"));

    // The tables and settings are in place; the windows come next.
    const QString notice = QStringLiteral(
        "Glossarion can read and write its tables and settings, but its windows are not built "
        "yet: there is nothing to show.");
    QTextStream(stdout) << notice << Qt::endl;
    if (QGuiApplication::platformName() != QLatin1String("offscreen")
        && QGuiApplication::platformName() != QLatin1String("minimal"))
        QMessageBox::information(nullptr, QStringLiteral("Glossarion"), notice);
    return 0;
}
