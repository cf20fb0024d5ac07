#pragma once

#include "core/session/DialogService.h"

#include <QPointer>
#include <QWidget>

// The dialog service of the program: real Qt message boxes and file dialogs, and the program's
// own message window (frmMessageBox). Dialogs belong to the given parent window, or to the
// active window when there is none.
class QtDialogs : public DialogService
{
public:
    explicit QtDialogs(QWidget *parent = nullptr);

    void setParentWindow(QWidget *parent) { m_parent = parent; }

    DialogResult messageBox(const QString &title, const QString &text, MessageIcon icon,
                            MessageButtons buttons = MessageButtons::Ok) override;
    QString openFile(const QString &title, const QString &folder, const QString &filter) override;
    QString saveFile(const QString &title, const QString &path, const QString &filter,
                     const QString &defaultSuffix = QString()) override;
    QString chooseFolder(const QString &title, const QString &folder) override;
    QString saveFile(const QString &title, const QString &path, const QString &filter,
                     QString &selectedFilter, const QString &defaultSuffix = QString()) override;
    PrintOutcome printPreview(const QString &title, const PrintJob &job) override;

protected:
    bool showMessageWindow(Session &session, const QString &text, bool okOnly) override;

private:
    QWidget *parentWindow() const;

    QPointer<QWidget> m_parent;
};
