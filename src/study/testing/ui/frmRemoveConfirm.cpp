/*
 * A confirmation dialog whose answer goes back through the shared Session rather than only through
 * the exec() result. setWord() fills the four labels before the dialog is shown. Every way out,
 * whether Continue, Cancel, Escape or the close box, passes through done(), which records the
 * answer before closing.
 */
#include "study/testing/ui/frmRemoveConfirm.h"
#include "ui_frmRemoveConfirm.h"

#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

frmRemoveConfirm::frmRemoveConfirm(Session &session, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmRemoveConfirm>())
    , m_session(session)
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    setModal(true);
    SpecialFontRules::install(this, m_session);
    connect(ui->cmdContinue, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel is both the default button and the focused one, so pressing Enter keeps the word.
    ui->cmdCancel->setDefault(true);
    ui->cmdCancel->setFocus();
}

frmRemoveConfirm::~frmRemoveConfirm() = default;

void frmRemoveConfirm::setWord(const QString &titlePrimary, const QString &primary,
                               const QString &titleSecondary, const QString &secondary)
{
    ui->lblTitlePrimary->setText(titlePrimary);
    ui->lblPrimary->setText(primary);
    ui->lblTitleSecondary->setText(titleSecondary);
    ui->lblSecondary->setText(secondary);
}

void frmRemoveConfirm::done(int result)
{
    // QDialog rejects on Escape and on the close box, so only Continue yields Accepted here.
    const bool remove = result == QDialog::Accepted;
    m_session.dialogAnswer = !remove;
    // The "don't ask again" setting is written only on Continue; a ticked box followed by Cancel
    // stores nothing.
    if (remove && ui->chkNotAgain->isChecked())
        m_session.saveSetting(m_session.userSection(QStringLiteral("General")),
                              QStringLiteral("RemoveWord"), QStringLiteral("0"));
    QDialog::done(result);
}
