/*
 * Plays back queued answers for each kind of dialog and appends a Shown record before answering. A
 * test can thus check both what was asked and what came back. Each queue is consumed front to back
 * on its own, and an empty queue falls back to a fixed answer. Open, save and folder dialogs share
 * the one path queue through nextPath. Save dialogs then add the default suffix as the real dialog
 * would.
 */
#include "core/session/ScriptedDialogs.h"

#include "core/session/PrintJob.h"

#include <QStringList>

DialogResult ScriptedDialogs::messageBox(const QString &title, const QString &text,
                                         MessageIcon icon, MessageButtons buttons)
{
    shown.append({ QStringLiteral("box"), title, text, icon, buttons });
    if (!boxAnswers.isEmpty())
        return boxAnswers.dequeue();
    // An unscripted plain OK box answers Ok. Any box with other buttons gets unscriptedAnswer,
    // which is No unless a test changes it.
    return buttons == MessageButtons::Ok ? DialogResult::Ok : unscriptedAnswer;
}

bool ScriptedDialogs::showMessageWindow(Session &, const QString &text, bool okOnly)
{
    // Recorded with a fixed title and no icon, together with the buttons the window would offer.
    shown.append({ QStringLiteral("window"), QStringLiteral("Glossarion"), text, MessageIcon::None,
                   okOnly ? MessageButtons::Ok : MessageButtons::YesNo });
    return windowAnswers.isEmpty() ? true : windowAnswers.dequeue();
}

QString ScriptedDialogs::nextPath(const QString &kind, const QString &title, const QString &where)
{
    shown.append({ kind, title, where });
    return pathAnswers.isEmpty() ? QString() : pathAnswers.dequeue();
}

QString ScriptedDialogs::openFile(const QString &title, const QString &folder, const QString &)
{
    return nextPath(QStringLiteral("open"), title, folder);
}

QString ScriptedDialogs::saveFile(const QString &title, const QString &path, const QString &,
                                  const QString &defaultSuffix)
{
    return withDefaultSuffix(nextPath(QStringLiteral("save"), title, path), defaultSuffix);
}

QString ScriptedDialogs::saveFile(const QString &title, const QString &path, const QString &,
                                  QString &selectedFilter, const QString &defaultSuffix)
{
    QString suffix = defaultSuffix;
    if (!filterAnswers.isEmpty()) {
        const QString chosen = filterAnswers.dequeue();
        // Only a change of filter replaces the default suffix. Scripting the filter that is
        // already selected keeps defaultSuffix, even when it differs from that filter's own
        // pattern.
        if (chosen != selectedFilter)
            suffix = filterSuffix(chosen);
        selectedFilter = chosen;
    }
    return withDefaultSuffix(nextPath(QStringLiteral("save"), title, path), suffix);
}

PrintOutcome ScriptedDialogs::printPreview(const QString &title, const PrintJob &job)
{
    if (!printerAvailable) {
        shown.append({ QStringLiteral("print"), title, QString() });
        return PrintOutcome::NoPrinter;
    }
    // An unscripted preview is closed without printing. A PDF that cannot be written is also
    // reported as Closed rather than Printed.
    const QString pdf = printAnswers.isEmpty() ? QString() : printAnswers.dequeue();
    shown.append({ QStringLiteral("print"), title, pdf });
    if (pdf.isEmpty())
        return PrintOutcome::Closed;
    return job.printToPdf(pdf) ? PrintOutcome::Printed : PrintOutcome::Closed;
}

QString ScriptedDialogs::chooseFolder(const QString &title, const QString &folder)
{
    return nextPath(QStringLiteral("folder"), title, folder);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out << s.text;
    return out;
}
