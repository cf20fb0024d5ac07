/*
 * Shows the first-run window that takes the learner's name and e-mail address and hands them to
 * FirstRunInstall. The constructor fills the texts from the session's text table and wires the
 * buttons. showEvent checks the screen once. continueInstall maps each outcome either to closing
 * or to refocusing a field, and done marks every exit without a completed install in the session.
 */
#include "languages/frmInstall.h"
#include "ui_frmInstall.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/SystemFacts.h"
#include "core/ui/WindowTexts.h"
#include "languages/FirstRunInstall.h"

#include <QCoreApplication>
#include <QDate>
#include <QTimer>
#include <QVersionNumber>

frmInstall::frmInstall(Session &session, DialogService &dialogs, QWidget *parent,
                       std::function<bool()> screenWideEnough)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmInstall>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_screenWideEnough(screenWideEnough ? std::move(screenWideEnough)
                                          : std::function<bool()>(SystemFacts::screenWideEnough))
{
    ui->setupUi(this);
    Session &s = m_session;
    setWindowTitle(QStringLiteral("Glossarion - ") + s.text(144));
    // The application version is shown in three parts; a missing part reads as 0, so "2.4" shows
    // as 2.4.0.
    const QVersionNumber version
        = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    ui->lblVersionNumber->setText(s.text(310) + QLatin1Char(' ')
                                  + QStringLiteral("%1.%2.%3")
                                        .arg(version.majorVersion())
                                        .arg(version.minorVersion())
                                        .arg(version.microVersion()));
    ui->lblWelcomeMessage->setText(s.text(315) + QStringLiteral("\n Glossarion Multilanguage ")
                                   + s.primaryLanguage);
    // A non-English interface takes the name and button texts from the text table. The asterisk on
    // the name label matches Continue needing a name.
    if (!s.englishInterface()) {
        ui->lblName->setText(s.text(171) + QLatin1Char('*'));
        ui->cmdExit->setText(s.text(111));
        ui->cmdContinue->setText(s.text(73));
    }
    // For Arabic, every label keeps its vertical alignment and is aligned to the right.
    if (s.primaryLanguage.compare(QLatin1String("arabic"), Qt::CaseInsensitive) == 0)
        for (QLabel *label : findChildren<QLabel *>())
            label->setAlignment((label->alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight);
    SpecialFontRules::install(this, m_session);

    // Continue is enabled while the field holds any text; a name of blanks enables it too and is
    // left to FirstRunInstall.
    connect(ui->txtName, &QLineEdit::textChanged, this,
            [this](const QString &text) { ui->cmdContinue->setEnabled(!text.isEmpty()); });
    connect(ui->cmdContinue, &QPushButton::clicked, this, &frmInstall::continueInstall);
    connect(ui->cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cmdPrivacy, &QPushButton::clicked, this, [this] {
        m_dialogs.information(QStringLiteral("Glossarion Privacy Policy"),
                              QStringLiteral("You're email address will NEVER be given to anyone "
                                             "else"));
    });
}

frmInstall::~frmInstall() = default;

bool frmInstall::run(Session &session, DialogService &dialogs)
{
    frmInstall window(session, dialogs);
    window.exec();
    return window.installed();
}

void frmInstall::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The focus and the screen check happen on the first show only.
    if (m_shown)
        return;
    m_shown = true;
    ui->txtName->setFocus();
    if (!m_screenWideEnough()) {
        // Asked once the window is up, so that the box has a window to belong to.
        QTimer::singleShot(0, this, [this] {
            m_dialogs.error(QStringLiteral("Glossarion "), m_session.text(9));
            reject();
        });
    }
}

void frmInstall::continueInstall()
{
    // Today's date is passed in together with the name and address.
    const FirstRunInstall::Outcome outcome
        = FirstRunInstall(m_session, m_dialogs)
              .install(ui->txtName->text(), ui->txtEmail->text(), QDate::currentDate());
    switch (outcome) {
    case FirstRunInstall::Outcome::Installed:
        // Set before accept, so done sees a completed install and leaves dialogAnswer alone.
        m_installed = true;
        accept();
        return;
    case FirstRunInstall::Outcome::EmptyName:
    case FirstRunInstall::Outcome::BadName:
        ui->txtName->setFocus();
        ui->txtName->selectAll();
        return;
    case FirstRunInstall::Outcome::BadEmail:
        ui->txtEmail->setFocus();
        ui->txtEmail->selectAll();
        return;
    // These outcomes leave the window open with the fields as they were typed.
    case FirstRunInstall::Outcome::NotAdministrator:
    case FirstRunInstall::Outcome::Failed:
        return;
    }
}

void frmInstall::done(int result)
{
    // Every way out but a completed install ends the program.
    if (!m_installed)
        m_session.dialogAnswer = true;
    QDialog::done(result);
}
