#include "AppWindows.h"

#include "CaseBlindPath.h"
#include "DbfError.h"
#include "DialogService.h"
#include "FrmMenu.h"
#include "LanguageList.h"
#include "LanguageNames.h"
#include "Session.h"
#include "StartUp.h"
#include "SystemFacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

// Set in the environment by the start-up benchmark: the program reports the moment the main
// window is first shown and laid out, and ends.
constexpr char StartUpMark[] = "GLOSSARION_STARTUP_MARK";

} // namespace

AppWindows::AppWindows(DialogService &dialogs)
    : m_dialogs(dialogs)
{ }

AppWindows::~AppWindows() = default;

bool AppWindows::soundOutputPresent()
{
    return SystemFacts::soundDevicePresent();
}

void AppWindows::detectMicrophone(Session &)
{
    // The recording device is chosen by the microphone windows, which this version lacks; the
    // system record keeps device 0 until then.
}

void AppWindows::runFirstRunInstallation(Session &session)
{
    notYetAvailable(QStringLiteral("The first-run installation"));
    session.dialogAnswer = true; // left without installing: the program ends
}

QString AppWindows::startLanguage(const Session &session, QString *problem)
{
    const QString path
        = CaseBlindPath::resolve(session.programFolder, QStringLiteral("ads/adla.dbf"));
    QList<LanguageEntry> languages;
    try {
        languages = LanguageList::read(path, session.databaseKey);
    } catch (const dbf::Error &e) {
        if (problem)
            *problem = e.message();
        return {};
    }
    const QString wanted = session
                               .setting(session.userSection(QStringLiteral("General\\language")),
                                        QStringLiteral("DefaultLanguage"))
                               .trimmed();
    for (const LanguageEntry &entry : languages) {
        if (!entry.installed
            || entry.folderName.compare(session.primaryLanguage, Qt::CaseInsensitive) == 0)
            continue;
        if (wanted.isEmpty() || entry.folderName.compare(wanted, Qt::CaseInsensitive) == 0)
            return LanguageNames::properCase(entry.folderName);
    }
    if (problem)
        *problem = wanted.isEmpty()
            ? QStringLiteral("No language is installed.")
            : QStringLiteral("The default language %1 is not installed.").arg(wanted);
    return {};
}

void AppWindows::showLanguageManager(Session &session)
{
    QString problem;
    const QString language = startLanguage(session, &problem);
    if (language.isEmpty() || !m_startUp) {
        notYetAvailable(QStringLiteral("The language manager"), problem);
        return;
    }
    // As the manager does when it loads the default language without showing its list.
    session.learningLanguage = language;
    session.learningLanguageTitle = LanguageNames::displayName(language);
    session.openedFrom = QStringLiteral("install1");
    session.autoLoadedLanguage = true;
    const bool makeDefault
        = session.setting(session.userSection(QStringLiteral("General\\language")),
                          QStringLiteral("UseDefaultLanguage"))
        == QLatin1String("1");
    m_startUp->loadLanguage(language, makeDefault);
}

void AppWindows::focusLanguageList(Session &) { }

void AppWindows::closeLanguageManager(Session &) { }

MenuWindows AppWindows::menuWindows()
{
    // Every window the main window opens comes with a later version; until then their entries
    // stay disabled. The timekeeping windows are opened by the main window's panel itself.
    return {};
}

void AppWindows::showMainWindow(Session &session)
{
    if (!m_menu) {
        FrmMenu::Services services = FrmMenu::Services::system();
        services.endProgram = [this](int exitCode) { endProgram(exitCode); };
        m_menu = std::make_unique<FrmMenu>(session, m_dialogs, menuWindows(), services);
        if (qEnvironmentVariableIsSet(StartUpMark)) {
            QObject::connect(m_menu.get(), &FrmMenu::layoutDone, m_menu.get(), [] {
                std::fputs("glossarion: main window shown\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
    }
    m_menu->show();
    m_menu->raise();
    m_menu->activateWindow();
}

void AppWindows::notYetAvailable(const QString &what, const QString &detail)
{
    m_dialogs.information(QStringLiteral("Glossarion"),
                          what + QStringLiteral(" is not part of this version of Glossarion yet. ")
                              + (detail.isEmpty() ? QString() : detail + QLatin1Char(' '))
                              + QStringLiteral("The program ends here."));
    endProgram(0);
}

void AppWindows::endProgram(int exitCode)
{
    if (m_endRequested)
        return;
    m_endRequested = true;
    QCoreApplication::exit(exitCode);
}
