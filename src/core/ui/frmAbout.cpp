/*
 * Builds the about dialog. The generated layout is set up first, then the Close caption is
 * translated and the title is built from an interface text. The version label is filled by
 * versionText, the language pair depends on where the window was opened from, and the site address
 * becomes a link label whose clicks are passed to WebPages.
 */
#include "core/ui/frmAbout.h"
#include "ui_frmAbout.h"

#include "core/session/Session.h"
#include "core/ui/WebPages.h"
#include "core/ui/WindowTexts.h"
#include "core/util/WebAddresses.h"

#include <QCoreApplication>
#include <QVersionNumber>

frmAbout::frmAbout(Session &session, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmAbout>())
    , m_session(session)
{
    ui->setupUi(this);
    WindowTexts::apply(this, m_session, { { QStringLiteral("cmdClose"), 62 } });
    setWindowTitle(m_session.text(7) + QStringLiteral(" Glossarion Multilanguage"));
    ui->lblVersion->setText(versionText(QCoreApplication::applicationVersion()));
    // With primaryLanguage "English" and title "French", this shows "English-French"; from the
    // language manager it shows only "French".
    ui->lblPair->setText(m_session.openedFrom == QLatin1String("frmLanguages")
                             ? m_session.learningLanguageTitle
                             : m_session.primaryLanguage + QLatin1Char('-')
                                 + m_session.learningLanguageTitle);
    const QString site = WebAddresses::site(m_session);
    // Both the href and the visible text are HTML-escaped, so an address containing "&" or quotes
    // neither breaks the attribute nor reads as markup.
    ui->lblWebSite->setText(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(site.toHtmlEscaped(), site.toHtmlEscaped()));
    SpecialFontRules::install(this, m_session);

    connect(ui->lblWebSite, &QLabel::linkActivated, this,
            [](const QString &link) { WebPages::openWebPage(link); });
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

frmAbout::~frmAbout() = default;

QString frmAbout::versionText(const QString &version)
{
    const QVersionNumber number = QVersionNumber::fromString(version);
    return QStringLiteral("Version %1.%2.%3")
        .arg(number.majorVersion())
        .arg(number.minorVersion())
        .arg(number.microVersion());
}
