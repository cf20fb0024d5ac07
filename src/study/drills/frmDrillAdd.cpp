/*
 * Dialog that hands back a new drill name through session.pendingAction. The constructor clears
 * it, ask() runs the dialog modally and returns it, and add() sets it only for a name that passes
 * the check.
 */
#include "study/drills/frmDrillAdd.h"
#include "ui_frmDrillAdd.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"
#include "study/drills/DrillTable.h"

frmDrillAdd::frmDrillAdd(Session &session, DialogService &dialogs, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDrillAdd>())
    , m_session(session)
    , m_dialogs(dialogs)
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    // Clearing it here makes Cancel or the close box return "" from ask().
    m_session.pendingAction.clear();
    connect(ui->cmdAdd, &QPushButton::clicked, this, &frmDrillAdd::add);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmDrillAdd::~frmDrillAdd() = default;

QString frmDrillAdd::ask(Session &session, DialogService &dialogs, QWidget *parent)
{
    frmDrillAdd window(session, dialogs, parent);
    window.exec();
    return session.pendingAction;
}

void frmDrillAdd::add()
{
    // The name is trimmed before the check, so the stored name is the one that was checked. On a
    // warning, the text is selected so the learner can retype it.
    const QString name = ui->txtName->text().trimmed();
    const QString problem = DrillTable::nameProblem(m_session, name);
    if (!problem.isEmpty()) {
        m_dialogs.warning(QStringLiteral("Add Drill"), problem);
        ui->txtName->setFocus();
        ui->txtName->selectAll();
        return;
    }
    m_session.pendingAction = name;
    accept();
}
