#include "app/AppWindows.h"

#include "audio/AudioPlayer.h"
#include "audio/ui/MicrophoneSetup.h"
#include "audio/ui/frmMikeTest.h"

#include "app/FrmMenu.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/session/StartUp.h"
#include "languages/frmInstall.h"
#include "languages/frmLanguages.h"
#include "maintenance/ui/frmBackup.h"
#include "maintenance/ui/frmDiagnostics.h"
#include "maintenance/ui/frmOptionsUser.h"
#include "study/compare/frmCompare.h"
#include "study/drills/frmDrills.h"
#include "study/practice/frmCreateMP3.h"
#include "study/practice/frmPractice.h"
#include "study/testing/ui/frmTest.h"
#include "study/testing/ui/frmTestTypeAnswer.h"
#include "study/ui/TimeKeeperPanel.h"
#include "update/ui/frmUpdate.h"
#include "words/ui/frmConsolidate.h"
#include "words/ui/frmFind.h"
#include "words/ui/frmImport.h"
#include "words/ui/frmManageWords.h"
#include "words/ui/frmPrint.h"
#include "words/ui/frmResetBanked.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {

// Set in the environment by the start-up benchmark: the program reports the moment the main
// window is first shown and laid out, and ends.
constexpr char StartUpMark[] = "GLOSSARION_STARTUP_MARK";

} // namespace

AppWindows::AppWindows(DialogService &dialogs)
    : m_dialogs(dialogs)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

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
    // Left without installing, the window sets dialogAnswer and start-up ends the program.
    session.dialogAnswer = false;
    frmInstall::run(session, m_dialogs);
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
    services.checkForUpdates
        = [this, &session] { frmUpdate::runManual(session, m_dialogs, m_languages.get()); };
    m_languages = std::make_unique<frmLanguages>(session, m_dialogs, services);
    m_languagesHandedOver = false;
    // Left without loading a language (Exit, the close box, an update started from it), the
    // manager ends the program; it stays open while start-up or the main window asks.
    QObject::connect(m_languages.get(), &frmLanguages::closed, m_languages.get(), [this] {
        if (!m_languagesHandedOver && !(m_menu && m_menu->isVisible()))
            endProgram(0);
    });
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
        m_languagesHandedOver = true;
        m_languages->close();
    }
}

MenuWindows AppWindows::menuWindows(Session &session)
{
    m_session = &session;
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
    windows.set(MenuWindow::Compare, [this](FrmMenu &menu) {
        if (m_session)
            frmCompare::open(*m_session, m_dialogs, &menu);
    });
    windows.set(MenuWindow::Drills, [this](FrmMenu &menu) {
        if (!m_session)
            return;
        frmDrills::Services services;
        services.openOptions = [this, &menu] { openOptions(*m_session, m_dialogs, menu); };
        frmDrills::open(*m_session, m_dialogs, &menu, std::move(services));
    });
    windows.set(MenuWindow::CreateMp3, [this](FrmMenu &menu) {
        if (m_session)
            frmCreateMP3::open(*m_session, m_dialogs, &menu);
    });
    windows.set(MenuWindow::ManageWords, [this](FrmMenu &menu) {
        if (m_session)
            frmManageWords::openFor(*m_session, m_dialogs, &menu);
    });
    windows.set(MenuWindow::MicrophoneTest, [this](FrmMenu &menu) {
        if (!m_session)
            return;
        frmMikeTest window(*m_session, m_dialogs, &menu);
        window.exec();
    });
    // Reset banked, also in its shuffle mode (session.pendingAction "shuffle"), and
    // consolidate: modal.
    windows.set(MenuWindow::ResetBanked, [this](FrmMenu &menu) {
        if (m_session)
            frmResetBanked::run(*m_session, m_dialogs, &menu);
    });
    windows.set(MenuWindow::Consolidate, [this](FrmMenu &menu) {
        if (m_session)
            frmConsolidate::run(*m_session, m_dialogs, &menu);
    });
    windows.set(MenuWindow::Find, [this](FrmMenu &menu) {
        if (m_session)
            frmFind::open(*m_session, m_dialogs, &menu);
    });
    windows.set(MenuWindow::Print, [this](FrmMenu &menu) {
        if (m_session)
            frmPrint::open(*m_session, m_dialogs, &menu);
    });
    windows.set(MenuWindow::ImportWords, [this](FrmMenu &menu) {
        if (m_session)
            frmImport::openFor(*m_session, m_dialogs, &menu);
    });
    windows.set(MenuWindow::RestorePoints, [this](FrmMenu &menu) {
        if (m_session)
            frmBackup::open(*m_session, m_dialogs, &menu);
    });
    windows.set(MenuWindow::Options, [this](FrmMenu &menu) {
        if (m_session)
            openOptions(*m_session, m_dialogs, menu);
    });
    windows.set(MenuWindow::Diagnostics, [this](FrmMenu &menu) {
        if (m_session)
            frmDiagnostics::open(*m_session, m_dialogs, &menu);
    });
    // The update check: unseen and on its own for the automatic check (it shows itself to offer
    // a newer version), modal for the menu's.
    windows.set(MenuWindow::UpdateCheck, [this](FrmMenu &menu) {
        if (!m_session)
            return;
        if (m_session->openedFrom == QLatin1String("autoupdate")) {
            QPointer<FrmMenu> owner(&menu);
            frmUpdate::startAutomatic(*m_session, m_dialogs, &menu, [owner] {
                if (owner)
                    owner->saveAndClose();
            });
            return;
        }
        frmUpdate::runManual(*m_session, m_dialogs, &menu);
        m_session->openedFrom.clear();
    });
    windows.set(MenuWindow::LanguageManager, [this](FrmMenu &) {
        if (m_session)
            showLanguageManager(*m_session);
    });
    return windows;
}

void AppWindows::openOptions(Session &session, DialogService &dialogs, FrmMenu &menu)
{
    frmOptionsUser::Services services;
    services.showAutoShuffle = [&menu](bool on) { menu.showAutoShuffle(on); };
    services.showLanguagePair = [&menu] { menu.showLanguagePair(); };
    services.refreshTimeKeeping = [&menu] {
        if (TimeKeeperPanel *panel = menu.timeKeeperPanel())
            panel->refresh();
    };
    frmOptionsUser::open(session, dialogs, &menu, std::move(services));
}

void AppWindows::showMainWindow(Session &session)
{
    m_session = &session;
    if (!m_menu) {
        FrmMenu::Services services = FrmMenu::Services::system();
        services.endProgram = [this](int exitCode) { endProgram(exitCode); };
        m_menu = std::make_unique<FrmMenu>(session, m_dialogs, menuWindows(session), services);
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

void AppWindows::endProgram(int exitCode)
{
    if (m_endRequested)
        return;
    m_endRequested = true;
    QCoreApplication::exit(exitCode);
}
