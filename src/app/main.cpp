// Glossarion: the vocabulary trainer.
#include "AppWindows.h"
#include "ProgressBar.h"
#include "QtDialogs.h"
#include "Session.h"
#include "StartUp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glossarion"));
    QApplication::setApplicationVersion(QStringLiteral(GLOSSARION_VERSION));

    Session session;
    QtDialogs dialogs;
    AppWindows windows(dialogs);
    StartUp startUp(session, dialogs, windows);

    // Progress bars skip their resize layout while Manage Words is being handed over to and
    // while the marker of an interrupted run exists.
    ProgressBar::setResizeLayoutGuard([&session] {
        return session.pendingAction == QLatin1String("managewords")
            || QFile::exists(QDir(session.programFolder).filePath(QStringLiteral("flag.txt")));
    });

    bool keepRunning = false;
    QTimer::singleShot(0, &app, [&] {
        keepRunning = startUp.run(QCoreApplication::applicationDirPath());
        if (!keepRunning || QApplication::topLevelWidgets().isEmpty())
            QCoreApplication::exit(keepRunning ? 0 : 1);
    });
    return QApplication::exec();
}
