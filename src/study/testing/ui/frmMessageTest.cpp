/*
 * Modal message box that shows either a lone OK or a Yes/No pair, chosen from
 * session.messageOkOnly when the box is built, so the caller must set that flag first. Yes and No
 * write session.dialogAnswer before closing, while OK leaves it unchanged.
 */
#include "study/testing/ui/frmMessageTest.h"
#include "ui_frmMessageTest.h"

#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

frmMessageTest::frmMessageTest(Session &session, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmMessageTest>())
    , m_session(session)
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    setModal(true);
    const bool okOnly = m_session.messageOkOnly;
    ui->cmdOk->setVisible(okOnly);
    ui->cmdYes->setVisible(!okOnly);
    ui->cmdNo->setVisible(!okOnly);
    // The session's texts, when present, replace the captions, and a leading "&" makes their first
    // letter the Alt key.
    if (!m_session.text(335).isEmpty())
        ui->cmdYes->setText(QStringLiteral("&") + m_session.text(335));
    if (!m_session.text(175).isEmpty())
        ui->cmdNo->setText(QStringLiteral("&") + m_session.text(175));
    if (m_session.primaryLanguage.compare(QLatin1String("arabic"), Qt::CaseInsensitive) == 0)
        ui->lblMessage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SpecialFontRules::install(this, m_session);

    connect(ui->cmdYes, &QPushButton::clicked, this, [this] {
        m_session.dialogAnswer = true;
        accept();
    });
    connect(ui->cmdNo, &QPushButton::clicked, this, [this] {
        m_session.dialogAnswer = false;
        reject();
    });
    // OK only accepts, so dialogAnswer keeps whatever the caller set.
    connect(ui->cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    if (okOnly) {
        ui->cmdOk->setDefault(true);
        ui->cmdOk->setFocus();
    } else {
        ui->cmdYes->setDefault(true);
        ui->cmdYes->setFocus();
    }
}

frmMessageTest::~frmMessageTest() = default;

void frmMessageTest::setMessage(const QString &text)
{
    ui->lblMessage->setText(text);
}
