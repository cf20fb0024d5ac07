#pragma once

#include "core/session/DialogService.h"

#include <QPointer>
#include <QWidget>

#include <memory>

// The dialog service of the program: real Qt message boxes and file dialogs, and the program's
// own message window (frmMessageBox). Every dialog belongs to a window: the given parent window,
// else the window that asks (askingWindow()).
class QtDialogs : public DialogService
{
public:
    explicit QtDialogs(QWidget *parent = nullptr);
    ~QtDialogs() override;

    // The window a dialog asked for now belongs to: the modal window that runs, else the active
    // window, else the window the learner was in last (the last one shown or activated that is
    // still shown; no window manager, or a message box that just closed, can leave no window
    // active), else any shown window. Null only when no window is shown.
    static QWidget *askingWindow();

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
    std::unique_ptr<QObject> m_windowWatch; // notes the windows shown and activated
};
