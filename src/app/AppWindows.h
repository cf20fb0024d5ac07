#pragma once

#include "app/MenuWindows.h"
#include "core/session/StartUpWindows.h"

#include <QString>

#include <memory>

class DialogService;
class FrmMenu;
class StartUp;
class frmLanguages;

// The windows start-up hands over to in the program.
class AppWindows : public StartUpWindows
{
public:
    // The program ends only through endProgram (Exit, the main window's close, the language
    // manager left without loading a language, a failed start): Qt's own end when the last
    // window closes is switched off, since a window that hides the main window can be the only
    // one left when a message box closes.
    explicit AppWindows(DialogService &dialogs);
    ~AppWindows() override;

    // Start-up, which loads languages; set once both exist.
    void setStartUp(StartUp *startUp) { m_startUp = startUp; }

    bool soundOutputPresent() override;
    void detectMicrophone(Session &session) override;
    void runFirstRunInstallation(Session &session) override;
    void showLanguageManager(Session &session) override;
    void focusLanguageList(Session &session) override;
    void closeLanguageManager(Session &session) override;
    void showMainWindow(Session &session) override;

    FrmMenu *mainWindow() const { return m_menu.get(); }
    frmLanguages *languageManager() const { return m_languages.get(); }

    // User Options over the main window, whose labels and timekeeping panel follow its changes.
    static void openOptions(Session &session, DialogService &dialogs, FrmMenu &menu);

    // Ends the program's event loop with an exit code; the first code asked for counts.
    void endProgram(int exitCode);
    bool endRequested() const { return m_endRequested; }

    // The windows the main window can open in this version, over the session of the run.
    MenuWindows menuWindows(Session &session);

private:
    DialogService &m_dialogs;
    StartUp *m_startUp = nullptr;
    Session *m_session = nullptr;
    std::unique_ptr<frmLanguages> m_languages;
    std::unique_ptr<FrmMenu> m_menu;
    bool m_endRequested = false;
    bool m_languagesHandedOver = false; // the manager closes for the main window
};
