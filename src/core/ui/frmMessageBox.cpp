/*
 * Runs a Yes/No or OK-only message window. m_okOnly starts as a copy of session.messageOkOnly.
 * arrangeButtons picks the visible buttons, their captions and the default, and runs at
 * construction, on setOkOnly and on every resize. Each button writes session.dialogAnswer, then
 * calls finish, which records m_answer and accepts or rejects. Escape or closing the window
 * rejects without any button slot, so dialogAnswer is left untouched and answer() stays false.
 */
#include "core/ui/frmMessageBox.h"
#include "ui_frmMessageBox.h"

#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

frmMessageBox::frmMessageBox(Session &session, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmMessageBox>())
    , m_session(session)
    , m_okOnly(session.messageOkOnly)
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    // The language name is compared regardless of letter case, so "Arabic" also right-aligns the
    // message.
    if (m_session.primaryLanguage.compare(QLatin1String("arabic"), Qt::CaseInsensitive) == 0)
        ui->lblMessage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SpecialFontRules::install(this, m_session);

    connect(ui->cmdYes, &QPushButton::clicked, this, [this] {
        m_session.dialogAnswer = true;
        finish(true);
    });
    connect(ui->cmdNo, &QPushButton::clicked, this, [this] {
        m_session.dialogAnswer = false;
        finish(false);
    });
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] {
        m_session.dialogAnswer = true;
        // Clearing the flag means the next message window starts as Yes/No unless the caller sets
        // it again.
        m_session.messageOkOnly = false;
        finish(true);
    });
    arrangeButtons();
}

frmMessageBox::~frmMessageBox() = default;

void frmMessageBox::setMessage(const QString &text)
{
    ui->lblMessage->setText(text);
}

void frmMessageBox::setOkOnly(bool okOnly)
{
    m_okOnly = okOnly;
    arrangeButtons();
}

void frmMessageBox::resizeEvent(QResizeEvent *event)
{
    arrangeButtons();
    QDialog::resizeEvent(event);
}

void frmMessageBox::arrangeButtons()
{
    ui->cmdOk->setVisible(m_okOnly);
    ui->cmdYes->setVisible(!m_okOnly);
    ui->cmdNo->setVisible(!m_okOnly);
    // Translated captions get a leading "&", so the first letter of the translated word is the
    // mnemonic. The OK caption is not translated here.
    if (!m_session.englishInterface()) {
        ui->cmdYes->setText(QLatin1Char('&') + m_session.text(335));
        ui->cmdNo->setText(QLatin1Char('&') + m_session.text(175));
    }
    (m_okOnly ? ui->cmdOk : ui->cmdYes)->setDefault(true);
}

void frmMessageBox::finish(bool answer)
{
    m_answer = answer;
    if (answer)
        accept();
    else
        reject();
}
