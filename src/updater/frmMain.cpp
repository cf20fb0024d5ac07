/*
 * Shows an UpdaterFlow in a dialog. The constructor connects the buttons to the flow and to the
 * dialog's accept and reject. It also connects the flow's signals back to the dialog: `changed`
 * redraws the buttons, title and cursor through showPhase, `progress` moves the bar, and
 * `finished` accepts the dialog. Every way of closing passes through reject, which asks the flow
 * first.
 */
#include "updater/frmMain.h"

#include "core/session/DialogService.h"

#include "ui_frmMain.h"

frmMain::frmMain(const UpdateFolder &folder, const UpdateSettings &settings, DialogService &dialogs,
                 UpdaterFlow::Services services, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmMain>())
    , m_settings(settings)
    , m_dialogs(dialogs)
    , m_flow(folder, settings, dialogs, std::move(services))
{
    ui->setupUi(this);
    connect(ui->cmdStart, &QPushButton::clicked, &m_flow, &UpdaterFlow::start);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cmdConfig, &QPushButton::clicked, this,
            [this] { m_dialogs.information(windowTitle(), m_settings.describe()); });
    connect(&m_flow, &UpdaterFlow::changed, this, &frmMain::showPhase);
    connect(&m_flow, &UpdaterFlow::progress, this, [this](qint64 received, qint64 total) {
        // A total of zero or less keeps the bar's previous maximum, so only the received count
        // moves.
        if (total > 0)
            ui->ProgressBar1->setMaxValue(float(total));
        ui->ProgressBar1->setCurrentValue(float(received));
    });
    connect(&m_flow, &UpdaterFlow::finished, this, &QDialog::accept);
    showPhase();
}

frmMain::~frmMain() = default;

void frmMain::reject()
{
    // While the flow refuses, Cancel, Escape and the close box do nothing and the dialog stays
    // open.
    if (!m_flow.canLeave())
        return;
    m_flow.leave();
    QDialog::reject();
}

void frmMain::showPhase()
{
    ui->cmdStart->setText(m_flow.buttonText());
    ui->cmdStart->setEnabled(m_flow.buttonEnabled());
    ui->cmdCancel->setEnabled(m_flow.phase() != UpdaterFlow::Phase::Installing);
    if (!m_flow.caption().isEmpty())
        setWindowTitle(m_flow.caption());
    const bool busy = m_flow.phase() == UpdaterFlow::Phase::GetingNewVersion
        || m_flow.phase() == UpdaterFlow::Phase::Updating;
    setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
}
