/*
 * Appends one CSV-style line per failure to gserrors.txt. The date and time come from the Clock
 * given to the constructor, or from the system clock when none is given. logError uses the default
 * path and the system clock.
 */
#include "core/util/ErrorLog.h"

#include "core/session/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString quoted(QString text)
{
    // CR LF is replaced before a lone CR or LF, so a Windows line break becomes one blank, not
    // two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Quotes are doubled after the line breaks are gone: He said "hi" becomes "He said ""hi""" in
    // the log.
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

ErrorLog::ErrorLog(QString path, Clock clock)
    : m_path(std::move(path))
    , m_clock(clock ? std::move(clock) : Clock(&QDateTime::currentDateTime))
{ }

QString ErrorLog::defaultPath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Glossarion/gserrors.txt");
}

QString ErrorLog::formatLine(int code, const QDateTime &when, const QString &userName,
                             const QString &text)
{
    return QString::number(code) + QStringLiteral(",#")
        + when.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("#,#")
        + when.time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("#,") + quoted(userName)
        + QLatin1Char(',') + quoted(text) + QStringLiteral("\r\n");
}

bool ErrorLog::append(int code, const QString &userName, const QString &text) const
{
    // An empty path (no shared data folder) or a folder that cannot be created gives false before
    // any file is opened.
    if (m_path.isEmpty() || !QDir().mkpath(QFileInfo(m_path).path()))
        return false;
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray line = formatLine(code, m_clock(), userName, text).toUtf8();
    // A short write counts as a failure.
    return file.write(line) == line.size();
}

bool logError(const Session &session, int code, const QString &text)
{
    return ErrorLog().append(code, session.userName, text);
}
