#pragma once

#include "core/session/DialogService.h"

#include <QList>
#include <QQueue>
#include <QString>

// A dialog service for tests: answers come from a script, in order, and everything shown is
// recorded. Without a scripted answer a box answers OK (or `unscriptedAnswer` for a question),
// the message window answers Yes, and the file dialogs answer "" (cancelled). A save dialog with
// filters answers the next of `filterAnswers` as the chosen filter (else leaves the first
// choice). A print preview prints into the next PDF path of `printAnswers` (else it is closed
// without printing); with `printerAvailable` false it answers NoPrinter.
class ScriptedDialogs : public DialogService
{
public:
    struct Shown
    {
        QString kind; // "box", "window", "open", "save", "folder", "print"
        QString title;
        QString text;
        MessageIcon icon = MessageIcon::None;
        MessageButtons buttons = MessageButtons::Ok;
    };

    QQueue<DialogResult> boxAnswers;
    QQueue<bool> windowAnswers;
    QQueue<QString> pathAnswers;
    QQueue<QString> filterAnswers;
    QQueue<QString> printAnswers;
    bool printerAvailable = true;
    DialogResult unscriptedAnswer = DialogResult::No;
    QList<Shown> shown;

    DialogResult messageBox(const QString &title, const QString &text, MessageIcon icon,
                            MessageButtons buttons = MessageButtons::Ok) override;
    QString openFile(const QString &title, const QString &folder, const QString &filter) override;
    QString saveFile(const QString &title, const QString &path, const QString &filter,
                     const QString &defaultSuffix = QString()) override;
    QString chooseFolder(const QString &title, const QString &folder) override;
    // The scripted path gets its default suffix as the real dialog gives it.
    QString saveFile(const QString &title, const QString &path, const QString &filter,
                     QString &selectedFilter, const QString &defaultSuffix = QString()) override;
    // Recorded with the PDF path as its text ("" when closed unprinted).
    PrintOutcome printPreview(const QString &title, const PrintJob &job) override;

    // The texts of everything shown, in order.
    QStringList texts() const;

protected:
    bool showMessageWindow(Session &session, const QString &text, bool okOnly) override;

private:
    QString nextPath(const QString &kind, const QString &title, const QString &where);
};
