#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

struct Session;

// The error log gserrors.txt: one line per failure, five comma-separated fields ended by CR LF,
//     26,#2009-09-20#,#13:45:12#,"Learner","Sound file /x/f12.mp3 not found"
// the code as a plain number, the local date and time between "#", then the user name and the
// text in double quotes. Double quotes inside the two texts are doubled and line breaks become
// blanks, so every entry stays one line that a CSV reader can parse.
class ErrorLog
{
public:
    using Clock = std::function<QDateTime()>;

    // The log at `path`, dated by `clock` (the system clock when empty).
    explicit ErrorLog(QString path = defaultPath(), Clock clock = {});

    // The shared data folder + "/Glossarion/gserrors.txt"; "" when there is no such folder.
    static QString defaultPath();
    // One line of the log, CR LF included.
    static QString formatLine(int code, const QDateTime &when, const QString &userName,
                              const QString &text);

    const QString &path() const { return m_path; }

    // Appends one line, creating the folder and the file when missing. The line is written with a
    // single write to a file opened for appending, so it is either all there or not at all.
    // False when the log cannot be written.
    bool append(int code, const QString &userName, const QString &text) const;

private:
    QString m_path;
    Clock m_clock;
};

// Appends a line for the session's user to the program's error log.
bool logError(const Session &session, int code, const QString &text);
