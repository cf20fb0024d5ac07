#pragma once

#include "update/UpdaterFlow.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmMain;
}

// The update utility's window: the progress of the downloads and the Start (Abort, Update),
// Cancel and Config buttons. The work is done by UpdaterFlow; the window shows its phase.
class frmMain : public QDialog
{
    Q_OBJECT

public:
    frmMain(const UpdateFolder &folder, const UpdateSettings &settings, DialogService &dialogs,
            UpdaterFlow::Services services, QWidget *parent = nullptr);
    ~frmMain() override;

    UpdaterFlow &flow() { return m_flow; }

    // Cancel, Escape and the close box: refused while the update installs; before that the
    // installed program starts again (UpdaterFlow::leave).
    void reject() override;

private:
    void showPhase();

    std::unique_ptr<Ui::frmMain> ui;
    UpdateSettings m_settings;
    DialogService &m_dialogs;
    UpdaterFlow m_flow;
};
