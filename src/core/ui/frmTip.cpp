/*
 * Runs the tips window. The constructor hides the start-up controls and picks the text from
 * session.openedFrom. Only the fallback branch calls showStartUpTips, which reads ShowTips and
 * LastTip from the user's general section and opens adtd.dbf into m_tips. Only then does it show
 * the tick box, heading and Next button. nextTip moves through m_tips. done saves both settings
 * once, and only after the start-up path ran. m_tips stays empty when the file is missing or
 * fails, so every use of it checks first.
 */
#include "core/ui/frmTip.h"
#include "ui_frmTip.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QChar Quote = QLatin1Char('"');

} // namespace

frmTip::frmTip(Session &session, DialogService &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::frmTip>())
    , m_session(session)
    , m_dialogs(dialogs)
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    // "frmTip" stands for the window's own title, which shares its text with the heading.
    WindowTexts::apply(this, m_session,
                       { { QStringLiteral("frmTip"), 545 },
                         { QStringLiteral("lblHeading"), 545 },
                         { QStringLiteral("chkShowTips"), 544 },
                         { QStringLiteral("cmdClose"), 62 },
                         { QStringLiteral("cmdNextTip"), 339 } });
    SpecialFontRules::install(this, m_session);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cmdNextTip, &QPushButton::clicked, this, &frmTip::nextTip);

    // The hidden controls appear only once a start-up tip has loaded, so the install and
    // first-test hints show none of them.
    ui->chkShowTips->hide();
    ui->lblHeading->hide();
    ui->cmdNextTip->hide();

    // The name is lower-cased, so "Install2" and "install2" choose the same text.
    const QString from = m_session.openedFrom.toLower();
    if (from == QLatin1String("firsttest")) {
        ui->lblTipText->setText(QStringLiteral(
            "The easiest way to test is to use the mouse with one hand to select a word and the "
            "enter key with the other hand to go to the next word"));
    } else if (from == QLatin1String("install1")) {
        ui->lblTipText->setText(QStringLiteral(
            "Welcome to the Glossarion language download manager. Close this window and select a "
            "language you would like to study from the grid on the left"));
    } else if (from == QLatin1String("install2")) {
        QString text = QStringLiteral("Now close this window and click the button marked ") + Quote
            + m_session.pendingAction + Quote + QStringLiteral(" to install ")
            + m_session.learningLanguage;
        // The internet note is added for every action except "Continue Installation". For example,
        // an action of "Install" gets the note.
        if (m_session.pendingAction != QLatin1String("Continue Installation"))
            text += QStringLiteral(
                "\n\nPLEASE NOTE.. To download languages you must be connected to the internet. "
                "If you are using a firewall please make sure Glossarion is not blocked by it");
        text += QStringLiteral("\n\nClose this window and hit F1 for more help if needed");
        ui->lblTipText->setText(text);
    } else if (from == QLatin1String("install3")) {
        ui->lblTipText->setText(
            m_session.learningLanguage
            + QStringLiteral(" has now been installed. You can begin testing by clicking the "
                             "button marked ")
            + Quote + QStringLiteral("Load Test") + Quote + QStringLiteral(" below.\n")
            + QStringLiteral("Other languages can be installed whenever you like by repeating "
                             "this process"));
    } else {
        showStartUpTips();
    }
}

frmTip::~frmTip() = default;

QString frmTip::section() const
{
    return m_session.userSection(QStringLiteral("general"));
}

void frmTip::showStartUpTips()
{
    // This is set before any early return, so done still saves ShowTips when the file is missing
    // or fails, though LastTip is then not saved.
    m_startUpTips = true;
    // ShowTips defaults to "1"; any stored value other than "1" leaves the box unticked.
    ui->chkShowTips->setChecked(
        m_session.setting(section(), QStringLiteral("ShowTips"), QStringLiteral("1"))
        == QLatin1String("1"));

    // LastTip is trimmed before parsing, so " 7 " gives 7. A value that is not a number falls back
    // to tip 1.
    bool ok = false;
    int tip = m_session.setting(section(), QStringLiteral("LastTip"), QStringLiteral("1"))
                  .trimmed()
                  .toInt(&ok);
    if (!ok)
        tip = 1;

    const QString path = m_session.programFile(QStringLiteral("ads/adtd.dbf"));
    // On a missing file the message is shown, dialogAnswer is set true, and lblTipText keeps its
    // designed text.
    if (!QFileInfo(path).isFile()) {
        m_dialogs.messageBox(QStringLiteral("Glossarion"),
                             QStringLiteral("The file ") + QDir::toNativeSeparators(path)
                                 + QStringLiteral(" not found"),
                             MessageIcon::Critical);
        m_session.dialogAnswer = true;
        return;
    }
    try {
        // The tips reader is built in place from the path, key and starting tip. If its
        // constructor throws, the optional is emptied again in the handler.
        m_tips.emplace(path, m_session.databaseKey, tip);
        ui->lblTipText->setText(m_tips->text());
    } catch (const dbf::Error &e) {
        m_tips.reset();
        m_dialogs.messageBox(QStringLiteral("Glossarion"), e.message(), MessageIcon::Critical);
        m_session.dialogAnswer = true;
        return;
    }
    ui->chkShowTips->show();
    ui->lblHeading->show();
    ui->cmdNextTip->show();
}

void frmTip::nextTip()
{
    if (!m_tips)
        return;
    try {
        m_tips->next();
        ui->lblTipText->setText(m_tips->text());
    } catch (const dbf::Error &) {
        ui->lblTipText->clear();
    }
}

int frmTip::tipNumber() const
{
    return m_tips ? m_tips->tipNumber() : 0;
}

void frmTip::done(int result)
{
    // m_closed makes the settings be written only once, even if done is reached twice.
    if (!m_closed && m_startUpTips) {
        m_closed = true;
        if (m_tips) {
            // The saved number is one past the tip reached, so reaching tip 5 stores "6" and the
            // next start begins at the following tip.
            m_session.saveSetting(section(), QStringLiteral("LastTip"),
                                  QString::number(m_tips->tipNumber() + 1));
            m_tips.reset();
        }
        m_session.saveSetting(section(), QStringLiteral("ShowTips"),
                              ui->chkShowTips->isChecked() ? QStringLiteral("1")
                                                           : QStringLiteral("0"));
    }
    QDialog::done(result);
}
