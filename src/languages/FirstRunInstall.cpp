/*
 * Runs the first-run install. install() checks that the program folder can be written, logs each
 * step to install.log, and checks the trimmed name and address. It then writes them into the
 * system record and writes the machine values and unin.ini before it marks the record installed.
 * Each log line is the step number, a tab and the text on one line. A log that cannot be written
 * ends the install with Outcome::Failed after cannotWrite() has shown its message. Errors from the
 * system record arrive as dbf::Error and are shown to the learner. emailValid() and nameAllowed()
 * are static and use no session state.
 */
#include "languages/FirstRunInstall.h"

#include "controls/IniDocument.h"
#include "core/SystemRecord.h"
#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/settings/Register.h"
#include "core/util/FolderChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace {

const QString InstallTitle = QStringLiteral("Install Glossarion");
// The system record holds the address in 100 characters.
constexpr int MaxEmailLength = 100;

// Only ASCII letters, digits and _ . @ - pass, so accented letters and "+" refuse an address.
bool isAddressCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_')
        || c == QLatin1Char('.') || c == QLatin1Char('@') || c == QLatin1Char('-');
}

// A value as one line of the log: control characters (line breaks, tabs) become blanks.
QString oneLine(QString text)
{
    // A line break in a typed value would otherwise start a log line with no step number, and a
    // tab would add a field.
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return text;
}

} // namespace

bool FirstRunInstall::emailValid(const QString &address)
{
    const QString a = address.trimmed();
    if (a.size() <= 4 || a.size() > MaxEmailLength || !a.contains(QLatin1Char('@'))
        || !a.contains(QLatin1Char('.')))
        return false;
    if (a.size() - 1 - a.lastIndexOf(QLatin1Char('.')) >= 4)
        return false;
    if (a.count(QLatin1Char('@')) > 1)
        return false;
    if (a.lastIndexOf(QLatin1Char('_')) > a.lastIndexOf(QLatin1Char('@')))
        return false;
    return std::all_of(a.begin(), a.end(), isAddressCharacter);
}

bool FirstRunInstall::nameAllowed(const QString &name)
{
    // Length is checked first, so an overlong name is refused whatever its characters; install()
    // checks pieces of the name to tell the two causes apart.
    if (name.size() > MaxNameLength)
        return false;
    // "]" would end the settings section the name heads; a double quote would end the name where
    // the error log quotes it.
    static const QString refused = QStringLiteral("/.,@><\\+]\"");
    for (const QChar c : name)
        if (refused.contains(c) || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString FirstRunInstall::systemDescription()
{
    // kernelType() gives a lower-case name such as "linux"; only its first letter is raised.
    QString kernel = QSysInfo::kernelType();
    if (!kernel.isEmpty())
        kernel[0] = kernel[0].toUpper();
    return kernel + QLatin1Char(' ') + QSysInfo::kernelVersion() + QStringLiteral(" / ")
        + QSysInfo::prettyProductName();
}

FirstRunInstall::FirstRunInstall(Session &session, DialogService &dialogs)
    : m_session(session)
    , m_dialogs(dialogs)
{ }

QString FirstRunInstall::logPath() const
{
    return m_session.programWritePath(QStringLiteral("install/install.log"));
}

QString FirstRunInstall::uninstallInfoPath() const
{
    return m_session.programWritePath(QStringLiteral("unin.ini"));
}

bool FirstRunInstall::log(int step, const QString &text)
{
    const QString path = logPath();
    // The install folder is created on every call, so the first step also works in a fresh program
    // folder. A failure here shows up when the file is opened.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    const QByteArray line = QByteArray::number(step) + '\t' + oneLine(text).toUtf8() + '\n';
    // Each line is appended and flushed at once, so a step reaches the file before the next one is
    // tried. A short write counts as a failure.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(line) == line.size()
        && file.flush())
        return true;
    return cannotWrite();
}

bool FirstRunInstall::cannotWrite()
{
    m_dialogs.error(QStringLiteral("Install Language"),
                    QStringLiteral("Unable to create files in the Glossarion programs folder. "
                                   "Langauge installation aborted"));
    m_session.dialogAnswer = true;
    return false;
}

FirstRunInstall::Outcome FirstRunInstall::install(const QString &typedName,
                                                  const QString &typedEmail, const QDate &today)
{
    Session &s = m_session;
    // Checked before the first log line, so a folder that cannot be written gives NotAdministrator
    // rather than Failed.
    if (!FileUtils::programFolderWritable(s, m_dialogs, false)) {
        m_dialogs.error(InstallTitle,
                        QStringLiteral("Only administrators of this PC can install this program"));
        return Outcome::NotAdministrator;
    }
    const QString name = typedName.trimmed();
    const QString email = typedEmail.trimmed();
    // A log that cannot be written stops the install before anything is stored.
    if (!log(1, QStringLiteral("OS=") + systemDescription())
        || !log(2, QStringLiteral("Email=") + email) || !log(3, QStringLiteral("Name=") + name))
        return Outcome::Failed;

    // Steps 1-3 are logged before this check, so the log keeps what was typed even when the name
    // is refused.
    if (name.isEmpty()) {
        s.messageOkOnly = true;
        m_dialogs.messageWindow(s, s.text(212));
        s.dialogAnswer = false;
        return Outcome::EmptyName;
    }
    if (!log(4, QStringLiteral("Username=OK")))
        return Outcome::Failed;
    if (!emailValid(email)) {
        m_dialogs.warning(InstallTitle, QStringLiteral("Please enter a valid email address"));
        return Outcome::BadEmail;
    }
    if (!log(6, QStringLiteral("Email=OK")))
        return Outcome::Failed;
    if (!nameAllowed(name)) {
        // A name that is only too long is told so, with the limit: every piece of it that fits
        // the limit passes the rule of characters.
        bool tooLong = name.size() > MaxNameLength;
        // Checks the name in pieces of MaxNameLength. A 120-letter name gives the pieces 0-49,
        // 50-99 and 100-119, which all pass, so the message is about length. One refused character
        // in any piece brings the character message instead.
        for (qsizetype at = 0; tooLong && at < name.size(); at += MaxNameLength)
            tooLong = nameAllowed(name.mid(at, MaxNameLength));
        m_dialogs.messageBox(
            InstallTitle,
            tooLong ? QStringLiteral("A username can be at most %1 characters long; this one has "
                                     "%2. Please enter a shorter name.")
                          .arg(MaxNameLength)
                          .arg(name.size())
                    : QStringLiteral("Usernames can only include letters or numbers"),
            MessageIcon::Information);
        // The refusal is logged after the message; when that log fails the outcome is Failed,
        // although the name message was already shown.
        return log(7, QStringLiteral("FileName=ERROR")) ? Outcome::BadName : Outcome::Failed;
    }

    // In a read-only installation the learner's own copy of the system record is written.
    const QString recordPath = s.editableProgramFile(QStringLiteral("ads/ada.dbf"));
    // An empty path is treated as a record that cannot be written, and cannotWrite() shows the
    // folder message.
    if (recordPath.isEmpty()) {
        cannotWrite();
        return Outcome::Failed;
    }
    const SystemRecord record(recordPath, s.databaseKey);
    bool installedBefore = false;
    // The three text fields are written before Installed is read. A dbf::Error from any of them
    // ends the install with nothing marked installed; writes made earlier in this block are not
    // undone here.
    try {
        record.writeText(SystemRecord::UserName, name);
        record.writeText(SystemRecord::UserNameCopy, name);
        record.writeText(SystemRecord::Email, email);
        installedBefore = record.readNumber(SystemRecord::Installed) == 1;
    } catch (const dbf::Error &e) {
        m_dialogs.error(InstallTitle, e.message());
        return Outcome::Failed;
    }
    s.userName = name;
    // An installation marked installed already goes on to the language manager as start-up
    // shows it; it is only noted here.
    if (!log(9, QStringLiteral("UserDetails=Saved"))
        || !log(16,
                QStringLiteral("Program Installed=")
                    + (installedBefore ? QStringLiteral("true") : QStringLiteral("false"))))
        return Outcome::Failed;

    s.dialogAnswer = false;
    // The machine values and unin.ini are written before the installation is marked done, so
    // that an installation whose writes failed runs again at the next start. Their log lines
    // follow the mark in step order.
    if (!writeMachineValues(today) || !writeUninstallInfo())
        return Outcome::Failed;
    try {
        record.writeNumber(SystemRecord::Installed, 1);
    } catch (const dbf::Error &e) {
        m_dialogs.error(InstallTitle, e.message());
        return Outcome::Failed;
    }
    // Steps 17-24 are logged only after the mark succeeded.
    if (!log(17, QStringLiteral("InstallEntered=True"))
        || !log(18, QStringLiteral("DateEntered=True"))
        || !log(19, QStringLiteral("Install path=") + QDir::toNativeSeparators(s.programParent))
        || !log(20, QStringLiteral("Added to master=True"))
        || !log(21, QStringLiteral("RegKey1 Created=True"))
        || !log(22, QStringLiteral("RegKey2 Created=True"))
        || !log(23, QStringLiteral("Uninstall Created=True"))
        || !log(24, QStringLiteral("Installation Complete=True")))
        return Outcome::Failed;
    s.openedFrom = QStringLiteral("install");
    return Outcome::Installed;
}

bool FirstRunInstall::writeMachineValues(const QDate &today)
{
    Session &s = m_session;
    const QString date = today.toString(Qt::ISODate);
    // Every value goes under machineKey\primaryLanguage\; with primaryLanguage "German" the first
    // key is <machineKey>\German\installed.
    const QString key = s.machineKey + QLatin1Char('\\') + s.primaryLanguage + QLatin1Char('\\');
    // Both dates use the ISO form yyyy-MM-dd. LastLanguage and LastUser are written as empty
    // strings.
    const std::pair<const char *, QString> values[] = {
        { "installed", date },
        { "UpdateInterval", QStringLiteral("7") },
        { "Updates", QStringLiteral("1") },
        { "LastUpdate", date },
        { "path", QDir::toNativeSeparators(s.programParent) },
        { "LastLanguage", QString() },
        { "LastUser", QString() },
        { "AutoLoad", QStringLiteral("0") },
        { "FirstDownload", QStringLiteral("1") },
    };
    // ok starts false when there is no machine store, and once it is false the && skips every
    // later write, so the first failure stops the writing.
    bool ok = s.machine != nullptr;
    for (const auto &[name, value] : values)
        ok = ok && s.machine->writeText(key + QLatin1String(name), value);
    const auto failed = [this] {
        m_dialogs.error(InstallTitle,
                        QStringLiteral("The installation's settings could not be written to ")
                            + QDir::toNativeSeparators(
                                m_session.machine ? m_session.machine->machineFile() : QString()));
        return false;
    };
    if (!ok)
        return failed();
    const QString installs = s.machineKey + QStringLiteral("\\Installs");
    // Installs is read as text and raised by one. A missing or non-numeric value reads as 0, which
    // gives 1.
    if (!s.machine->writeNumber(installs, s.machine->read(installs).trimmed().toInt() + 1))
        return failed();
    return true;
}

bool FirstRunInstall::writeUninstallInfo()
{
    const Session &s = m_session;
    IniDocument info;
    info.setValue(QStringLiteral("General"), QStringLiteral("Primary"), s.primaryLanguage);
    info.setValue(QStringLiteral("General"), QStringLiteral("Version"), QStringLiteral("Full"));
    info.setValue(QStringLiteral("General"), QStringLiteral("Path"),
                  QDir::toNativeSeparators(s.programParent));
    // cannotWrite() returns false, so the result is true only when the save succeeded; a failed
    // save also shows the folder message.
    return info.save(uninstallInfoPath()) || cannotWrite();
}
