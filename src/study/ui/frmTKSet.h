#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmTKSet;
}
class DialogService;
struct Session;

// Asks for the daily study target the first time timekeeping starts: minutes 0 … 599 (30
// chosen), or timekeeping switched off. Continue saves TkPracticeTime and TkEnabled ("0" when
// the box is ticked, else "1") in the pair's section and closes; the window has no close box and
// Escape does not close it.
class frmTKSet : public QDialog
{
    Q_OBJECT

public:
    // The window shows no messages; it takes the dialog service like every window.
    frmTKSet(Session &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~frmTKSet() override;

    void reject() override;

private:
    void saveAndClose();

    std::unique_ptr<Ui::frmTKSet> ui;
    Session &m_session;
};
