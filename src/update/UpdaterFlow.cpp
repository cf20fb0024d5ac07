/*
 * Runs the updater window as a state machine over Phase, in which one button drives start() to
 * begin the next step or abort the current one. VersionCheck fetches the version file, and
 * onChecked compares it with the marker in the installed program. Downloader then fetches the new
 * file, and after checkDownload a 250 ms timer waits for the running program to release its lock,
 * installs the new one and watches it until it clears update.pending. A failure returns to a phase
 * the learner can retry from, or, once the program was replaced, rolls back and ends in Finished.
 * System effects go through the Services callbacks.
 */
#include "update/UpdaterFlow.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/util/FolderChecks.h"
#include "update/ProgramLock.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/types.h>

namespace {

const QString Title = QStringLiteral("Glossarion Update");
const QString NoVersionInfo = QStringLiteral("Can't get updating message");
const QString NoDownload = QStringLiteral("Can't download the new Version");
constexpr int PollMs = 250;

bool livingProcess(qint64 pid)
{
    // kill with signal 0 only tests that the process exists and may be signalled; it sends
    // nothing.
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0)
        return false;
    // A process that ended but was not reaped yet is not running.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Without /proc the zombie test is skipped, and the process counts as running.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The stat line is "pid (name) state …". The name may contain ')', so the last one is taken,
    // and the state letter sits two bytes after it, Z for a zombie.
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) != "Z";
}

} // namespace

UpdaterFlow::Services UpdaterFlow::Services::system()
{
    Services services;
    services.programRunning = [] { return ProgramLock::held(ProgramLock::path()); };
    services.startProgram = [](const QString &program) {
        qint64 pid = 0;
        QProcess process;
        process.setProgram(program);
        process.setWorkingDirectory(QFileInfo(program).absolutePath());
        // startDetached yields the new process id; 0 stands for a failed start, which install()
        // treats as failure.
        return process.startDetached(&pid) ? pid : qint64(0);
    };
    services.processRunning = livingProcess;
    services.stopProcess = [](qint64 pid) {
        if (pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    };
    return services;
}

UpdaterFlow::UpdaterFlow(const UpdateFolder &folder, const UpdateSettings &settings,
                         DialogService &dialogs, Services services, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_settings(settings)
    , m_dialogs(dialogs)
    , m_services(std::move(services))
    , m_check(folder)
{
    m_downloader.setAddressPolicy(Downloader::AddressPolicy::Secure);
    m_downloader.setLimits(settings.downloads);
    m_check.setLimits(settings.downloads);
    m_poll.setInterval(PollMs);
    connect(&m_check, &VersionCheck::checked, this, &UpdaterFlow::onChecked);
    // A failed check goes back to the start phase, so Start can be pressed again.
    connect(&m_check, &VersionCheck::failed, this, [this](const QString &reason) {
        setPhase(Phase::GetNewVersionInfo);
        error(NoVersionInfo + QStringLiteral("\n\n") + reason);
    });
    connect(&m_downloader, &Downloader::progress, this, &UpdaterFlow::progress);
    connect(&m_downloader, &Downloader::finished, this, &UpdaterFlow::onProgramDownloaded);
    // A failed download removes the partial file and returns to BeginUpdate, so Update retries it.
    connect(&m_downloader, &Downloader::failed, this, [this](const QString &reason) {
        QFile::remove(m_folder.updateFile());
        setPhase(Phase::BeginUpdate);
        error(NoDownload + QStringLiteral("\n\n") + reason);
    });
}

void UpdaterFlow::setWaits(int programEndMs, int newProgramStartMs)
{
    m_programEndWait = programEndMs;
    m_newProgramStartWait = newProgramStartMs;
}

void UpdaterFlow::setTimeout(int milliseconds)
{
    m_check.setTimeout(milliseconds);
    m_downloader.setTimeout(milliseconds);
}

QString UpdaterFlow::buttonText() const
{
    switch (m_phase) {
    case Phase::GetNewVersionInfo:
        return QStringLiteral("&Start");
    case Phase::BeginUpdate:
        return QStringLiteral("Update");
    default:
        return QStringLiteral("Abort");
    }
}

bool UpdaterFlow::buttonEnabled() const
{
    return m_phase != Phase::Installing && m_phase != Phase::Finished;
}

void UpdaterFlow::setPhase(Phase phase)
{
    m_phase = phase;
    emit changed();
}

void UpdaterFlow::start()
{
    switch (m_phase) {
    case Phase::GetNewVersionInfo:
        // Nothing is fetched into a folder that cannot take the new program.
        if (!folderWritable()) {
            error(QStringLiteral("Unable to create files in the Glossarion programs folder."));
            return;
        }
        setPhase(Phase::GetingNewVersion);
        emit progress(0, -1);
        m_check.start(m_settings.address, m_settings.key);
        return;
    case Phase::GetingNewVersion:
        m_check.cancel();
        setPhase(Phase::GetNewVersionInfo);
        error(NoVersionInfo);
        return;
    case Phase::BeginUpdate:
        setPhase(Phase::Updating);
        emit progress(0, m_version.size);
        // The download may not exceed the size the version file announced, and checkDownload later
        // requires exactly that size.
        m_downloader.setMaximumSize(m_version.size);
        m_downloader.start(m_version.url, m_folder.updateFile());
        return;
    case Phase::Updating:
        m_downloader.cancel();
        QFile::remove(m_folder.updateFile());
        setPhase(Phase::BeginUpdate);
        error(NoDownload);
        return;
    case Phase::Installing:
    case Phase::Finished:
        return;
    }
}

void UpdaterFlow::leave()
{
    // Leaving is ignored when canLeave refuses or the flow has already ended. Otherwise all work
    // stops, the download is dropped and the installed program is started again unless it is
    // already running.
    if (!canLeave() || m_phase == Phase::Finished)
        return;
    if (m_check.isRunning())
        m_check.cancel();
    if (m_downloader.isRunning())
        m_downloader.cancel();
    m_poll.stop();
    QFile::remove(m_folder.updateFile());
    setPhase(Phase::Finished);
    if (!m_services.programRunning() && QFileInfo::exists(m_folder.program()))
        m_services.startProgram(m_folder.program());
}

bool UpdaterFlow::folderWritable() const
{
    Session installation;
    installation.programFolder = m_folder.folder();
    return FileUtils::programFolderWritable(installation, m_dialogs, false);
}

void UpdaterFlow::onChecked(const VersionFile &version)
{
    const std::optional<ProgramVersion> installed = m_folder.installedVersion();
    // The caption reads "Version 1.0" when the installed file carries no readable marker.
    m_caption
        = QStringLiteral("Version ") + (installed ? installed->text() : QStringLiteral("1.0"));
    if (!installed) {
        setPhase(Phase::GetNewVersionInfo);
        error(QStringLiteral("The installed program file %1 cannot be read or carries no "
                             "version; it cannot be updated.")
                  .arg(m_folder.program()));
        return;
    }
    switch (version.offerOver(*installed)) {
    case VersionFile::Offer::Newer:
        m_version = version;
        setPhase(Phase::BeginUpdate);
        // Calling start() in BeginUpdate begins the download at once, so a newer version needs no
        // second click.
        start();
        return;
    case VersionFile::Offer::Unusable:
        setPhase(Phase::GetNewVersionInfo);
        error(NoVersionInfo + QStringLiteral("\n\n") + version.problem());
        return;
    case VersionFile::Offer::NotNewer:
    case VersionFile::Offer::Full:
        setPhase(Phase::GetNewVersionInfo);
        information(Title, QStringLiteral("There is no new version on server!"));
        return;
    }
}

void UpdaterFlow::onProgramDownloaded()
{
    const QString problem = m_folder.checkDownload(m_version, m_settings.key);
    if (!problem.isEmpty()) {
        setPhase(Phase::BeginUpdate);
        error(NoDownload + QStringLiteral("\n\n") + problem);
        return;
    }
    setPhase(Phase::Installing);
    m_waited.start();
    // disconnect drops every earlier timeout handler, so the timer drives exactly one waiting step
    // at a time.
    m_poll.disconnect(this);
    connect(&m_poll, &QTimer::timeout, this, &UpdaterFlow::waitForProgramEnd);
    // The first check runs at once; the timer is started only when the program still holds its
    // lock.
    waitForProgramEnd();
}

void UpdaterFlow::waitForProgramEnd()
{
    if (!m_services.programRunning()) {
        m_poll.stop();
        install();
        return;
    }
    // Example: with a 10000 ms wait and 250 ms polls, the lock is checked about 40 times before
    // giving up.
    if (m_waited.elapsed() < m_programEndWait) {
        m_poll.start();
        return;
    }
    m_poll.stop();
    QFile::remove(m_folder.updateFile());
    setPhase(Phase::BeginUpdate);
    error(QStringLiteral("Glossarion is still running, so it cannot be replaced. Close Glossarion "
                         "and choose Update again."));
}

void UpdaterFlow::install()
{
    const QString problem = m_folder.install();
    if (!problem.isEmpty()) {
        // A failed folder install stops before the final rename, so the old program is still in
        // place and only the download is dropped.
        QFile::remove(m_folder.updateFile());
        setPhase(Phase::BeginUpdate);
        error(problem + QStringLiteral("\nThe installed program was not changed."));
        return;
    }
    // update.pending must exist before the new program starts, since its removal is the only sign
    // of success that watchNewProgram accepts.
    if (!m_folder.writePending(m_version.versionText)) {
        putOldProgramBack(QStringLiteral("The update could not be recorded in the programs "
                                         "folder."));
        return;
    }
    m_newProgram = m_services.startProgram(m_folder.program());
    if (m_newProgram <= 0) {
        putOldProgramBack(QStringLiteral("The new version could not be started."));
        return;
    }
    m_waited.start();
    m_poll.disconnect(this);
    connect(&m_poll, &QTimer::timeout, this, &UpdaterFlow::watchNewProgram);
    m_poll.start();
}

void UpdaterFlow::watchNewProgram()
{
    if (!m_folder.pending()) {
        m_poll.stop();
        setPhase(Phase::Finished);
        information(QStringLiteral("Glossarion Update Utility"),
                    QStringLiteral("Update Successfull!"));
        emit finished();
        return;
    }
    const bool running = m_services.processRunning(m_newProgram);
    // While the process is still running and the wait has not passed, polling goes on; a process
    // that ended with the marker still present has failed.
    if (running && m_waited.elapsed() < m_newProgramStartWait)
        return;
    m_poll.stop();
    // A program that ran past the wait without clearing the marker is stopped through stopProcess
    // (SIGTERM in the system services) before the rollback.
    if (running)
        m_services.stopProcess(m_newProgram);
    putOldProgramBack(running ? QStringLiteral("The new version did not start in time.")
                              : QStringLiteral("The new version ended as soon as it started."));
}

void UpdaterFlow::putOldProgramBack(const QString &why)
{
    const QString problem = m_folder.rollBack();
    // The marker is removed in every case, so a later run does not see a stale pending update.
    QFile::remove(m_folder.pendingMarker());
    setPhase(Phase::Finished);
    if (problem.isEmpty()) {
        error(why + QStringLiteral("\nThe previous version was put back and starts again."));
        // Only a successful rollback restarts the program; otherwise both messages are shown and
        // nothing is started.
        m_services.startProgram(m_folder.program());
    } else {
        error(why + QStringLiteral("\n") + problem);
    }
    emit finished();
}

void UpdaterFlow::error(const QString &text)
{
    m_dialogs.error(Title, text);
}

void UpdaterFlow::information(const QString &title, const QString &text)
{
    m_dialogs.information(title, text);
}
