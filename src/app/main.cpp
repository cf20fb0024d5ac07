// Glossarion: the vocabulary trainer.
#include "app/AppWindows.h"
#include "audio/ui/SystemAudio.h"
#include "controls/ProgressBar.h"
#include "core/session/Session.h"
#include "core/session/StartUp.h"
#include "core/settings/UserSettings.h"
#include "core/ui/QtDialogs.h"
#include "core/ui/WindowActivation.h"
#include "core/util/SingleInstance.h"
#include "update/UpdateFolder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTimer>

#include <algorithm>
#include <cstdio>

// The version marker the update utility reads from this program file (ProgramMarker).
[[gnu::used]] static const char versionMarker[]
    = "\x01GlossarionProgramVersion=" GLOSSARION_VERSION "\x01";

namespace {

constexpr int GoOn = -1;

// --help and --version print and end without a window (and without a display); an unknown option
// or an argument ends with status 2. Returns GoOn when the program is to start.
int handleCommandLine()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Glossarion, a vocabulary trainer. One copy runs per learner: starting it again brings "
        "the running copy's window forward."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Qt's own options for every windowed program (-platform offscreen, -style …) stay allowed;
    // QApplication takes them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char *name :
         { "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
           "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "style", "stylesheet",
           "session", "display", "name", "fontengine", "dialogs" }) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : { "reverse", "widgetcount", "nograb", "dograb", "sync" }) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    const auto fail = [](const QString &message) {
        std::fprintf(stderr, "glossarion: %s\nTry 'glossarion --help' for more information.\n",
                     qPrintable(message));
        return 2;
    };
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText());
    if (parser.isSet(version))
        parser.showVersion(); // exits
    if (parser.isSet(help))
        parser.showHelp(0); // exits
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1'")
                        .arg(parser.positionalArguments().constFirst()));
    return GoOn;
}

} // namespace

int main(int argc, char *argv[])
{
    // The start-up benchmark times the way to main() (loading the libraries) apart.
    if (qEnvironmentVariableIsSet("GLOSSARION_STARTUP_MARK")) {
        std::fputs("glossarion: main reached\n", stdout);
        std::fflush(stdout);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Glossarion"));
    QCoreApplication::setApplicationVersion(QStringLiteral(GLOSSARION_VERSION));

    // One copy per learner: a second copy would write the same tables and settings. A later start
    // hands over before it loads anything for windows, so that it ends quickly.
    const QString configFolder = UserSettings::defaultFolder();
    SingleInstance instance(
        configFolder,
        SingleInstance::socketPathFor(QStringLiteral(GLOSSARION_APP_ID), configFolder));
    SingleInstance::Outcome claimed = SingleInstance::Outcome::LockFailed;
    {
        const QCoreApplication early(argc, argv);
        if (argc > 1) {
            const int status = handleCommandLine();
            if (status != GoOn)
                return status;
        }
        claimed = instance.claim();
    }
    if (claimed == SingleInstance::Outcome::HandedOver) {
        if (qEnvironmentVariableIsSet("GLOSSARION_STARTUP_MARK")) {
            std::fputs("glossarion: handed over\n", stdout);
            std::fflush(stdout);
        }
        return 0;
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(GLOSSARION_APP_ID));
    QIcon icon;
    for (const char *size : { "48", "128", "256" })
        icon.addFile(QStringLiteral(":/glossarion/icon-%1.png").arg(QLatin1String(size)));
    QApplication::setWindowIcon(icon);
    QtDialogs dialogs;

    switch (claimed) {
    case SingleInstance::Outcome::First:
    case SingleInstance::Outcome::HandedOver:
        break;
    case SingleInstance::Outcome::NoAnswer:
        dialogs.error(QStringLiteral("Glossarion"),
                      QStringLiteral("Glossarion is already running, but it does not answer.\n\n"
                                     "Switch to its window, or end it if it has stopped "
                                     "responding, and start Glossarion again."));
        return 1;
    case SingleInstance::Outcome::LockFailed:
        dialogs.error(QStringLiteral("Glossarion"),
                      QStringLiteral("Glossarion cannot start: it cannot write its lock file "
                                     "in the folder\n%1")
                          .arg(QDir::toNativeSeparators(configFolder)));
        return 1;
    }
    // Without the socket later starts cannot hand over, but the lock still keeps them from
    // writing: they say that this copy does not answer.
    instance.listen();
    QObject::connect(&instance, &SingleInstance::activationRequested, &app,
                     [] { bringProgramWindowForward(); });

    SystemAudio audio; // the system's sound output for every window's player

    Session session;
    AppWindows windows(dialogs);
    StartUp startUp(session, dialogs, windows);
    windows.setStartUp(&startUp);

    // Progress bars skip their resize layout while Manage Words is being handed over to and
    // while the marker of an interrupted run exists.
    ProgressBar::setResizeLayoutGuard([&session] {
        return session.pendingAction == QLatin1String("managewords")
            || QFile::exists(session.programWritePath(QStringLiteral("flag.txt")));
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
