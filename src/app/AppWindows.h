#pragma once

#include "StartUpWindows.h"

#include <QString>

class DialogService;

// The windows start-up hands over to in the program. Windows that this version does not have
// yet are announced plainly and the program ends cleanly.
class AppWindows : public StartUpWindows
{
public:
    explicit AppWindows(DialogService &dialogs);

    bool soundOutputPresent() override;
    void detectMicrophone(Session &session) override;
    void runFirstRunInstallation(Session &session) override;
    void showLanguageManager(Session &session) override;
    void focusLanguageList(Session &session) override;
    void closeLanguageManager(Session &session) override;
    void showMainWindow(Session &session) override;

private:
    void notYetAvailable(const QString &what);

    DialogService &m_dialogs;
};
