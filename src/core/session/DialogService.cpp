/*
 * Holds the non-virtual parts of the dialog service. The three message-box shorthands pass a fixed
 * icon to the virtual messageBox. messageWindow turns the message window's answer into
 * session.dialogAnswer. The static suffix helpers and confirmReplace let a save dialog add a
 * default suffix and then ask again about the name that is really written. PrintJob's out-of-line
 * destructor is defined here as well.
 */
#include "core/session/DialogService.h"

#include "core/session/PrintJob.h"
#include "core/session/Session.h"

#include <QFileInfo>
#include <QRegularExpression>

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
    // okOnly is read before the window is shown and cleared afterwards. The flag therefore covers
    // one window only, and the next window shows Yes and No again. An OK-only window counts as a
    // yes whatever showMessageWindow returns.
    const bool okOnly = session.messageOkOnly;
    const bool yes = showMessageWindow(session, text, okOnly);
    session.dialogAnswer = okOnly || yes;
    if (okOnly)
        session.messageOkOnly = false;
    return session.dialogAnswer;
}

QString DialogService::filterSuffix(const QString &filter)
{
    // Captures what follows the first "*." up to a blank, ";", ")", "*", "?" or bracket. "Excel
    // File (*.xlsx)" gives "xlsx", while "All (*.*)" gives "" because "*" cannot start the
    // capture.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;)*?\\[\\]]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString DialogService::withDefaultSuffix(const QString &path, const QString &suffix)
{
    if (path.isEmpty() || suffix.isEmpty())
        return path;
    const QFileInfo info(path);
    // A folder, or a name that already holds any dot ("report.old", ".hidden"), is returned
    // unchanged. "out" with "csv" becomes "out.csv".
    if (info.isDir() || info.fileName().contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + suffix;
}

bool DialogService::confirmReplace(const QString &chosen, const QString &written)
{
    // The same name was already asked about by the dialog, and a missing file needs no question.
    // Only a Yes in the box lets writing go on.
    if (written == chosen || !QFileInfo::exists(written))
        return true;
    return messageBox(QStringLiteral("Confirm Save As"),
                      QFileInfo(written).fileName()
                          + QStringLiteral(" already exists.\nDo you want to replace it?"),
                      MessageIcon::Warning, MessageButtons::YesNo)
        == DialogResult::Yes;
}
