/*
 * Shows a one-time warning chosen by session.warningKind. m_key is worked out from the kind in the
 * initialiser list, before the body runs. The body fills the two labels from interface texts for
 * the lower-cased kind. done writes "True" under m_key in the pair's section on every way out. An
 * unknown kind leaves the designed labels in place and stores nothing.
 */
#include "core/ui/frmWarning.h"
#include "ui_frmWarning.h"

#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

frmWarning::frmWarning(Session &session, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmWarning>())
    , m_session(session)
    , m_key(settingKey(session.warningKind))
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    WindowTexts::apply(this, m_session, { { QStringLiteral("cmdContinue"), 73 } });
    // The title is a fixed prefix followed by an interface text in capitals.
    setWindowTitle(QStringLiteral("Glossarion ") + m_session.text(314).toUpper());

    const QString kind = m_session.warningKind.toLower();
    if (kind == QLatin1String("soundcard")) {
        ui->lblWarning->setText(m_session.text(177));
        ui->lblExplanation->setText(m_session.text(178) + QLatin1Char(' ') + m_session.text(326));
    } else if (kind == QLatin1String("keyboard") || kind == QLatin1String("keyboardfind")) {
        ui->lblWarning->setText(m_session.text(488));
        ui->lblExplanation->setText(m_session.text(487));
    }
    if (m_session.primaryLanguage.compare(QLatin1String("arabic"), Qt::CaseInsensitive) == 0)
        ui->lblWarning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SpecialFontRules::install(this, m_session);

    connect(ui->cmdContinue, &QPushButton::clicked, this, &QDialog::accept);
}

frmWarning::~frmWarning() = default;

QString frmWarning::settingKey(const QString &warningKind)
{
    // The kind is matched regardless of case, so "KEYBOARDFIND" maps to "KeyboardFind".
    const QString kind = warningKind.toLower();
    if (kind == QLatin1String("soundcard"))
        return QStringLiteral("Soundcard");
    if (kind == QLatin1String("keyboard"))
        return QStringLiteral("Keyboard");
    if (kind == QLatin1String("keyboardfind"))
        return QStringLiteral("KeyboardFind");
    return {};
}

void frmWarning::done(int result)
{
    // An empty key, from an unknown kind, skips the save but still closes the window.
    if (!m_key.isEmpty())
        m_session.saveSetting(m_session.pairSection, m_key, QStringLiteral("True"));
    QDialog::done(result);
}
