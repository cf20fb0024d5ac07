/*
 * Shows the missing-font notice with a link to the font page. The Close button and the link both
 * end in accept. Every way of leaving, Escape included, passes through done, which stores the
 * "Don't ask" tick.
 */
#include "core/ui/frmAsk.h"
#include "ui_frmAsk.h"

#include "core/session/Session.h"
#include "core/ui/WebPages.h"
#include "core/ui/WindowTexts.h"
#include "core/util/WebAddresses.h"

// CustomizeWindowHint with only WindowTitleHint gives a title bar without close, minimise or
// maximise buttons.
frmAsk::frmAsk(Session &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::frmAsk>())
    , m_session(session)
{
    ui->setupUi(this);
    const QString address = WebAddresses::fontPage(m_session);
    ui->lblLink->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                             .arg(address.toHtmlEscaped(), address.toHtmlEscaped()));
    SpecialFontRules::install(this, m_session);

    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // Following the link also closes the window, so the setting is stored then too.
    connect(ui->lblLink, &QLabel::linkActivated, this, [this](const QString &link) {
        WebPages::openWebPage(link);
        accept();
    });
}

frmAsk::~frmAsk() = default;

void frmAsk::done(int result)
{
    m_session.saveSetting(m_session.userSection(QStringLiteral("general")),
                          QStringLiteral("ChineseFont"),
                          ui->chkDontAsk->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    QDialog::done(result);
}
