#include "app/AppWindows.h"

#include "audio/AudioPlayer.h"
#include "audio/ui/MicrophoneSetup.h"

#include "app/FrmMenu.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/session/StartUp.h"
#include "languages/frmLanguages.h"
#include "study/practice/frmCreateMP3.h"
#include "study/practice/frmPractice.h"
#include "study/testing/ui/frmTest.h"
#include "study/testing/ui/frmTestTypeAnswer.h"
#include "words/ui/frmManageWords.h"

#include <QCoreApplication>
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
    return AudioPlayer::shared().hasSoundDevice();
}

void AppWindows::detectMicrophone(Session &session)
{
    MicrophoneSetup::chooseAtStartUp(session, m_dialogs);
}

void AppWindows::runFirstRunInstallation(Session &session)
{
    notYetAvailable(QStringLiteral("The first-run installation"));
    session.dialogAnswer = true; // left without installing: the program ends
}

void AppWindows::showLanguageManager(Session &session)
{
    m_session = &session;
    // A manager opened earlier is closed by now (it loaded a language or was left); each opening
    // starts afresh.
    m_languages.reset();
    frmLanguages::Services services;
    services.loadLanguage = [this](const QString &chosen, bool makeDefault) {
        return m_startUp && m_startUp->loadLanguage(chosen, makeDefault);
    };
    m_languages = std::make_unique<frmLanguages>(session, m_dialogs, services);
    m_languages->start();
}

void AppWindows::focusLanguageList(Session &)
{
    if (m_languages)
        m_languages->focusLanguageList();
}

void AppWindows::closeLanguageManager(Session &)
{
    // The main window follows at once, so this close must not end the program.
    if (m_languages) {
        m_languages->setAttribute(Qt::WA_QuitOnClose, false);
        m_languages->close();
    }
}

MenuWindows AppWindows::menuWindows()
{
    // The other windows the main window opens come with later versions; until then their entries
    // stay disabled. The timekeeping windows are opened by the main window's panel itself.
    MenuWindows windows;
    windows.set(MenuWindow::ChoiceTest, [this](FrmMenu &menu) {
        if (m_session)
            frmTest::open(*m_session, m_dialogs, &menu);
    });
    windows.set(MenuWindow::TypeAnswerTest, [this](FrmMenu &menu) {
        if (m_session)
            frmTestTypeAnswer::open(*m_session, m_dialogs, &menu);
    });
    windows.set(MenuWindow::Practice, [this](FrmMenu &menu) {
        if (m_session)
            frmPractice::open(*m_session, m_dialogs, &menu);
    });
    windows.set(MenuWindow::CreateMp3, [this](FrmMenu &menu) {
        if (m_session)
            frmCreateMP3::open(*m_session, m_dialogs, &menu);
    });
    windows.set(MenuWindow::ManageWords, [this](FrmMenu &menu) {
        if (m_session)
            frmManageWords::openFor(*m_session, m_dialogs, &menu);
    });
    windows.set(MenuWindow::LanguageManager, [this](FrmMenu &) {
        if (m_session)
            showLanguageManager(*m_session);
    });
    return windows;
}

void AppWindows::showMainWindow(Session &session)
{
    m_session = &session;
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
