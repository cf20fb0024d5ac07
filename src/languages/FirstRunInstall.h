#pragma once

#include <QDate>
#include <QString>

class DialogService;
struct Session;

// The first-run installation of a new installation: the learner's name and e-mail address go into
// the system record, the record is marked installed, the machine values and unin.ini are written,
// and every step is noted in install/install.log.
class FirstRunInstall
{
public:
    // Where Continue ended.
    enum class Outcome {
        Installed,
        NotAdministrator, // the program folder cannot be written
        EmptyName, // focus the name box
        BadEmail, // focus the address box
        BadName, // focus the name box
        Failed, // a file or the system record could not be written; told to the learner
    };

    // The longest name the system record holds whole.
    static constexpr int MaxNameLength = 50;

    // The address check: longer than 4 characters with "@" and "."; fewer than 4 characters after
    // the last "."; no "_" after the "@"; at most one "@"; only letters a-z, digits, "_", ".", "@"
    // and "-". The address is trimmed first.
    static bool emailValid(const QString &address);
    // Whether a (trimmed, non-empty) name may be used: none of / . , @ > < \ + ] or a double quote,
    // no control characters, at most MaxNameLength characters.
    static bool nameAllowed(const QString &name);

    FirstRunInstall(Session &session, DialogService &dialogs);

    // Continue with the typed name and address; shows the messages itself.
    Outcome install(const QString &name, const QString &email, const QDate &today);

    QString logPath() const;
    QString uninstallInfoPath() const;
    // The system install.log records: "Linux <kernel version> / <distribution>".
    static QString systemDescription();

private:
    // Appends one step to install.log; false (after its message, with dialogAnswer set) when the
    // log cannot be written.
    bool log(int step, const QString &text);
    // The message for a file of the program folder that cannot be written; false.
    bool cannotWrite();
    bool writeMachineValues(const QDate &today);
    bool writeUninstallInfo();

    Session &m_session;
    DialogService &m_dialogs;
};
