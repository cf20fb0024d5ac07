#include "AppWindows.h"

#include "DialogService.h"
#include "Session.h"
#include "SystemFacts.h"

#include <QCoreApplication>

AppWindows::AppWindows(DialogService &dialogs)
    : m_dialogs(dialogs)
{
}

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

void AppWindows::showLanguageManager(Session &)
{
    notYetAvailable(QStringLiteral("The language manager"));
}

void AppWindows::focusLanguageList(Session &) { }

void AppWindows::closeLanguageManager(Session &) { }

void AppWindows::showMainWindow(Session &)
{
    notYetAvailable(QStringLiteral("The main window"));
}

void AppWindows::notYetAvailable(const QString &what)
{
    m_dialogs.information(QStringLiteral("Glossarion"),
                          what + QStringLiteral(" is not part of this version of Glossarion yet. "
                                                "The program ends here."));
    QCoreApplication::exit(0);
}
