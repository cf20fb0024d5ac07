#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmDeleteAll;
}
class DialogService;
struct Session;

// Deletes every word of every category after a warning: the 18 tables are emptied with a
// progress bar, and the lists of imported and removed words go. Recordings and the notepad stay.
// Yes sets session.pendingAction "gotomenu" (Manage words then closes as well). Modal.
class frmDeleteAll : public QDialog
{
    Q_OBJECT

public:
    frmDeleteAll(Session &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~frmDeleteAll() override;

    static void run(Session &session, DialogService &dialogs, QWidget *parent);

private:
    void deleteAll();

    std::unique_ptr<Ui::frmDeleteAll> ui;
    Session &m_session;
    DialogService &m_dialogs;
};
