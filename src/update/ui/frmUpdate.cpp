/*
 * A dialog that runs a VersionCheck with the session's machine settings and acts on the result.
 * startCheck begins the check. onChecked or onFailed then closes the dialog, or offer reveals the
 * offer and grows the window step by step on a timer. updateNow launches the update utility. Every
 * path ends in done, which cancels the check, stops both timers and records the check date only
 * when a verified version file arrived. runManual runs the dialog modally; startAutomatic creates
 * a self-deleting window that stays hidden unless it has something to offer.
 */
#include "update/ui/frmUpdate.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WebPages.h"
#include "study/timekeeping/TkDate.h"
#include "update/UpdateOffer.h"

#include "ui_frmUpdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace {

const QString Title = QStringLiteral("Glossarion Online Updater");

// Window heights in pixels at 96 DPI: the checking window (2595 twips), the step it grows by
// every 20 ms (200 twips) and the height that shows the offer (5200 twips).
constexpr int CheckingHeight = 173;
constexpr int GrowStep = 13;
constexpr int OfferHeight = 347;

ProgramVersion runningVersion()
{
    // An application version that cannot be parsed counts as 1.0.0, so any file with a greater
    // version is offered.
    return ProgramVersion::parse(QCoreApplication::applicationVersion())
        .value_or(ProgramVersion { 1, 0, 0 });
}

} // namespace

frmUpdate::Services frmUpdate::Services::system()
{
    Services services;
    services.today = [] { return QDate::currentDate(); };
    services.startProgram = [](const QString &program, const QString &folder) {
        // Starts the program with no arguments and the program folder as its working folder;
        // returns false when it cannot be started.
        return QProcess::startDetached(program, {}, folder);
    };
    return services;
}

frmUpdate::frmUpdate(Session &session, DialogService &dialogs, Mode mode, Services services,
                     QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmUpdate>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_mode(mode)
    , m_services(std::move(services))
    , m_settings(UpdateSettings::from(
          [&session](const QString &name) { return session.machineValue(name); }))
    , m_check(UpdateFolder(session.programFolder))
{
    ui->setupUi(this);
    // The machine's download limits apply, but the check's deadline stays capped at two minutes.
    m_check.setLimits(m_settings.downloads);
    ui->fraNewUpdate->hide();
    resize(width(), CheckingHeight);

    // Each 250 ms tick shows the next progress frame, chosen by the frame counter, which increases
    // on every tick.
    m_animation.setInterval(250);
    connect(&m_animation, &QTimer::timeout, this,
            [this] { ui->lblProgress->setText(UpdateOffer::progressFrame(m_frame++)); });
    // Growing 13 px every 20 ms from 173 px, the window first passes 347 px after 14 steps (355
    // px), about 280 ms.
    m_grow.setInterval(20);
    connect(&m_grow, &QTimer::timeout, this, &frmUpdate::growStep);

    connect(&m_check, &VersionCheck::checked, this, &frmUpdate::onChecked);
    connect(&m_check, &VersionCheck::failed, this, &frmUpdate::onFailed);
    // Both cancel buttons go through reject and so through done, where the check is stopped.
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cmdCancelNow, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cmdUpdateNow, &QPushButton::clicked, this, &frmUpdate::updateNow);
    connect(ui->cmdConfig, &QPushButton::clicked, this,
            [this] { m_dialogs.information(Title, m_settings.describe()); });
    connect(ui->lblReleaseNotes, &QLabel::linkActivated, this,
            [this] { WebPages::openWebPage(m_settings.releaseNotes.toString()); });
}

frmUpdate::~frmUpdate() = default;

void frmUpdate::runManual(Session &session, DialogService &dialogs, QWidget *parent)
{
    frmUpdate window(session, dialogs, Mode::Manual, Services::system(), parent);
    // Deferring the start until exec's event loop runs means a check that fails at once, such as
    // one with no key, calls done while that loop is running, and done then ends it.
    QTimer::singleShot(0, &window, &frmUpdate::startCheck);
    window.exec();
}

void frmUpdate::startAutomatic(Session &session, DialogService &dialogs, QWidget *parent,
                               std::function<void()> afterUpdateStarted)
{
    // Clears the flag so that one left from an earlier run cannot trigger the callback.
    session.updateStarted = false;
    auto *window = new frmUpdate(session, dialogs, Mode::Automatic, Services::system(), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Window);
    // The callback runs only when updateNow set the flag, which happens only after the update
    // utility has started.
    connect(window, &QDialog::finished, window, [window, &session, afterUpdateStarted] {
        window->deleteLater();
        if (session.updateStarted && afterUpdateStarted)
            afterUpdateStarted();
    });
    // The automatic window is never shown here; offer shows it only when a newer version exists.
    window->startCheck();
}

void frmUpdate::startCheck()
{
    // The package manager owns a read-only installation's program: nothing is fetched or offered.
    if (m_session.installationReadOnly()) {
        // Ends without setting m_checked, so no check date is saved.
        hide();
        if (m_mode == Mode::Manual)
            m_dialogs.information(Title, packageManagerNotice());
        done(Rejected);
        return;
    }
    m_frame = 0;
    m_animation.start();
    m_check.start(m_settings.address, m_settings.key);
}

QString frmUpdate::packageManagerNotice()
{
    return QStringLiteral("This copy of Glossarion is installed for every user of this computer "
                          "and cannot update itself. The system's package manager updates the "
                          "program: install the updates your system offers for Glossarion.");
}

void frmUpdate::onChecked(const VersionFile &version)
{
    // Set before the switch; the Unusable case clears it again so an unusable file does not count
    // as a finished check.
    m_checked = true;
    m_animation.stop();
    switch (version.offerOver(runningVersion())) {
    case VersionFile::Offer::Newer:
        offer(version);
        return;
    case VersionFile::Offer::Full:
        // A "full" file closes the dialog silently in both modes.
        done(Rejected);
        return;
    case VersionFile::Offer::NotNewer:
        hide();
        if (m_mode == Mode::Manual)
            m_dialogs.information(QStringLiteral("Glossarion Updating Utility"),
                                  QStringLiteral("You are running the latest version of "
                                                 "Glossarion!"));
        done(Rejected);
        return;
    case VersionFile::Offer::Unusable:
        m_checked = false;
        onFailed(version.problem());
        return;
    }
}

void frmUpdate::onFailed(const QString &reason)
{
    m_animation.stop();
    hide();
    if (m_mode == Mode::Manual)
        m_dialogs.error(Title, QStringLiteral("The check for a new version failed.\n\n") + reason);
    done(Rejected);
}

void frmUpdate::offer(const VersionFile &version)
{
    ui->lblNewUpdate->setText(UpdateOffer::offerText(runningVersion(), version.versionText));
    // The check is over: the window says what it offers, not that it is checking.
    ui->fraProgress->hide();
    ui->cmdStart->hide();
    ui->cmdConfig->hide();
    ui->cmdCancel->hide();
    ui->fraNewUpdate->show();
    ui->cmdUpdateNow->setDefault(true);
    if (m_mode == Mode::Automatic) {
        // The automatic window has been hidden until now, so it is shown application-modal; the
        // manual window is already visible through exec.
        setWindowModality(Qt::ApplicationModal);
        show();
    }
    ui->cmdUpdateNow->setFocus();
    m_grow.start();
}

void frmUpdate::growStep()
{
    resize(width(), height() + GrowStep);
    // Growth stops once the height passes 347 px, and the progress label is hidden at that point.
    if (height() > OfferHeight) {
        m_grow.stop();
        ui->lblProgress->hide();
    }
}

void frmUpdate::updateNow()
{
    const QString program = QDir(m_session.programFolder).filePath(QStringLiteral("Refreshor"));
    // When the start fails, the window stays open and updateStarted stays false, so the learner
    // can try again or cancel.
    if (!m_services.startProgram(program, m_session.programFolder)) {
        m_dialogs.error(Title,
                        QStringLiteral("The update utility %1 could not be started.")
                            .arg(QDir::toNativeSeparators(program)));
        return;
    }
    m_session.updateStarted = true;
    done(Accepted);
}

void frmUpdate::done(int result)
{
    // done can run more than once, for example after a reject that follows an earlier close. The
    // flag makes the cleanup and the saving happen only once, while QDialog::done still runs every
    // time.
    if (!m_finished) {
        m_finished = true;
        m_check.cancel();
        m_animation.stop();
        m_grow.stop();
        // Only a check that got a verified version file counts as done.
        if (m_checked) {
            // Both values go under the primary language's key, so a language "L" gets
            // "L\LastUpdate", holding today's date written by TkDate, and "L\Run", holding "1".
            const QString key = m_session.primaryLanguage + QLatin1Char('\\');
            m_session.saveMachineValue(key + QStringLiteral("LastUpdate"),
                                       TkDate::write(m_services.today()));
            m_session.saveMachineValue(key + QStringLiteral("Run"), QStringLiteral("1"));
        }
    }
    QDialog::done(result);
}
