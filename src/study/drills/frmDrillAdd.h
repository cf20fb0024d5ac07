#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmDrillAdd;
}
class DialogService;
struct Session;

// Asks for the name of a new drill. A&dd checks the name (DrillTable::nameProblem) and keeps the
// window with a warning titled "Add Drill" while it cannot be used; otherwise pendingAction
// becomes the trimmed name and the window closes. C&ancel leaves pendingAction empty.
//
//     const QString name = frmDrillAdd::ask(session, dialogs, this); // "" when cancelled
class frmDrillAdd : public QDialog
{
    Q_OBJECT

public:
    frmDrillAdd(Session &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~frmDrillAdd() override;
    static QString ask(Session &session, DialogService &dialogs, QWidget *parent);

private:
    void add();

    std::unique_ptr<Ui::frmDrillAdd> ui;
    Session &m_session;
    DialogService &m_dialogs;
};
