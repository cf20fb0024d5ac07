/*
 * A modal confirmation dialog whose Delete button calls CategoryOperations::deleteAllWords, drives
 * a progress bar sized to deleteAllTables() from its callback, then flags the session for a menu
 * refresh and reports success or lists the failures.
 */
#include "words/ui/frmDeleteAll.h"
#include "ui_frmDeleteAll.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "words/CategoryOperations.h"

#include <QCoreApplication>

frmDeleteAll::frmDeleteAll(Session &session, DialogService &dialogs, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDeleteAll>())
    , m_session(session)
    , m_dialogs(dialogs)
{
    // The texts are English whatever the primary language.
    ui->setupUi(this);
    ui->ProgressBar1->hide();
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmDeleteAll::deleteAll);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmDeleteAll::~frmDeleteAll() = default;

void frmDeleteAll::run(Session &session, DialogService &dialogs, QWidget *parent)
{
    frmDeleteAll window(session, dialogs, parent);
    window.exec();
}

void frmDeleteAll::deleteAll()
{
    // Set before anything is deleted, so it holds whatever the outcome.
    m_session.pendingAction = QStringLiteral("gotomenu");
    // Both buttons are off during the run, so the dialog can be neither closed nor started again
    // while tables are emptied.
    ui->cmdDelete->setEnabled(false);
    ui->cmdCancel->setEnabled(false);
    const QStringList &tables = CategoryOperations::deleteAllTables();
    ui->ProgressBar1->setMaxValue(float(tables.size()));
    ui->ProgressBar1->setCurrentValue(0);
    ui->ProgressBar1->show();
    const auto result = CategoryOperations::deleteAllWords(m_session, [this](int done, int) {
        ui->ProgressBar1->setCurrentValue(float(done));
        // Processing events without user input lets the bar repaint while clicks and keys wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The main window counts again: every category shows 0.
    m_session.menuRefreshNeeded = true;
    // Only Close is offered afterwards; Delete stays disabled after either outcome.
    ui->cmdCancel->setEnabled(true);
    ui->cmdCancel->setText(QStringLiteral("Close"));
    ui->ProgressBar1->hide();
    if (result.failures.isEmpty()) {
        ui->lblConfirm->setText(QStringLiteral("All Words Deleted"));
    } else {
        ui->lblConfirm->setText(QStringLiteral("No words were deleted"));
        m_dialogs.error(QStringLiteral("Delete All Words"),
                        QStringLiteral("The words could not be deleted, so none were:\n")
                            + result.failures.join(QLatin1Char('\n')));
    }
    ui->cmdCancel->setFocus();
}
