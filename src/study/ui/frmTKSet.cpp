/*
 * Set-up dialog for timekeeping: it fills the minutes list, ties the switch box to it and writes
 * both choices into the pair's settings section when Continue is pressed, the only way it closes.
 */
#include "study/ui/frmTKSet.h"
#include "ui_frmTKSet.h"

#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"
#include "study/timekeeping/TimeKeeping.h"

frmTKSet::frmTKSet(Session &session, DialogService &, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmTKSet>())
    , m_session(session)
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    // The title bar has no close button, so the window can only be left through Continue.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    // Each item's index equals its minutes, so setCurrentIndex with the default target selects
    // that many minutes.
    for (int minutes = 0; minutes < 600; ++minutes)
        ui->cmbMinutes->addItem(QString::number(minutes));
    ui->cmbMinutes->setCurrentIndex(TimeKeeping::DefaultTargetMinutes);
    SpecialFontRules::install(this, m_session);

    connect(ui->chkTKEnabled, &QCheckBox::toggled, ui->cmbMinutes, &QWidget::setDisabled);
    connect(ui->cmdContinue, &QPushButton::clicked, this, &frmTKSet::saveAndClose);
}

frmTKSet::~frmTKSet() = default;

void frmTKSet::reject()
{
    // No way out but Continue, so the choice is always saved.
}

void frmTKSet::saveAndClose()
{
    m_session.saveSetting(m_session.pairSection, QStringLiteral("TkPracticeTime"),
                          ui->cmbMinutes->currentText());
    m_session.saveSetting(m_session.pairSection, QStringLiteral("TkEnabled"),
                          ui->chkTKEnabled->isChecked() ? QStringLiteral("0")
                                                        : QStringLiteral("1"));
    accept();
}
