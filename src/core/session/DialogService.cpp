#include "core/session/DialogService.h"

#include "core/session/PrintJob.h"
#include "core/session/Session.h"

DialogService::~DialogService() = default;

PrintJob::~PrintJob() = default;

void DialogService::error(const QString &title, const QString &text)
{
    messageBox(title, text, MessageIcon::Critical);
}

void DialogService::warning(const QString &title, const QString &text)
{
    messageBox(title, text, MessageIcon::Warning);
}

void DialogService::information(const QString &title, const QString &text)
{
    messageBox(title, text, MessageIcon::Information);
}

bool DialogService::messageWindow(Session &session, const QString &text)
{
    const bool okOnly = session.messageOkOnly;
    const bool yes = showMessageWindow(session, text, okOnly);
    session.dialogAnswer = okOnly || yes;
    if (okOnly)
        session.messageOkOnly = false;
    return session.dialogAnswer;
}
