#pragma once

#include "MenuWindows.h"
#include "StartUpWindows.h"

#include <QString>

#include <memory>

class DialogService;
class FrmMenu;
class StartUp;

// The windows start-up hands over to in the program. Windows that this version does not have
// yet are announced plainly and the program ends cleanly.
//
// Until the language manager exists, its place is taken by what it does at a start without
// showing its list: the default language (or, on a first start, the first installed language)
// is loaded at once, which opens the main window.
class AppWindows : public StartUpWindows
{
public:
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

    // Ends the program's event loop with an exit code; the first code asked for counts.
    void endProgram(int exitCode);
    bool endRequested() const { return m_endRequested; }

    // The language the language manager would load at start: the setting DefaultLanguage when it
    // names an installed language of adla.dbf; without a default (a first start) the first
    // installed language other than the primary language. "" when there is none.
    static QString startLanguage(const Session &session, QString *problem = nullptr);

private:
    void notYetAvailable(const QString &what, const QString &detail = QString());
    // The windows the main window can open in this version.
    MenuWindows menuWindows();

    DialogService &m_dialogs;
    StartUp *m_startUp = nullptr;
    std::unique_ptr<FrmMenu> m_menu;
    bool m_endRequested = false;
};
