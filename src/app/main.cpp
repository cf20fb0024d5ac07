// Glossarion: the vocabulary trainer.
#include "app/AppWindows.h"
#include "audio/ui/SystemAudio.h"
#include "controls/ProgressBar.h"
#include "core/session/Session.h"
#include "core/session/StartUp.h"
#include "core/ui/QtDialogs.h"
#include "update/UpdateFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>

// The version marker the update utility reads from this program file (ProgramMarker).
[[gnu::used]] static const char versionMarker[]
    = "\x01GlossarionProgramVersion=" GLOSSARION_VERSION "\x01";

int main(int argc, char *argv[])
{
    // The start-up benchmark times the way to main() (loading the libraries) apart.
    if (qEnvironmentVariableIsSet("GLOSSARION_STARTUP_MARK")) {
        std::fputs("glossarion: main reached\n", stdout);
        std::fflush(stdout);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glossarion"));
    QApplication::setApplicationVersion(QStringLiteral(GLOSSARION_VERSION));
    SystemAudio audio; // the system's sound output for every window's player

    Session session;
    QtDialogs dialogs;
    AppWindows windows(dialogs);
    StartUp startUp(session, dialogs, windows);
    windows.setStartUp(&startUp);

    // Progress bars skip their resize layout while Manage Words is being handed over to and
    // while the marker of an interrupted run exists.
    ProgressBar::setResizeLayoutGuard([&session] {
        return session.pendingAction == QLatin1String("managewords")
            || QFile::exists(QDir(session.programFolder).filePath(QStringLiteral("flag.txt")));
    });

    bool keepRunning = false;
    QTimer::singleShot(0, &app, [&] {
        // Running: a new version the update utility started has started well.
        UpdateFolder::clearPending(QCoreApplication::applicationDirPath());
        keepRunning = startUp.run(QCoreApplication::applicationDirPath());
        // The program lives in its windows; without one it ends.
        const QWidgetList shown = QApplication::topLevelWidgets();
        const bool anyShown = std::any_of(shown.begin(), shown.end(),
                                          [](const QWidget *w) { return w->isVisible(); });
        if (!keepRunning)
            windows.endProgram(1);
        else if (!anyShown)
            windows.endProgram(0);
    });
    return QApplication::exec();
}
