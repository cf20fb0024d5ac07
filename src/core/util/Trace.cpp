/*
 * Appends progress lines to debug.txt in a program folder; trace() uses the session's write folder
 * and creates it first when the installation is read-only, since appendTrace() refuses a folder
 * that does not exist.
 */
#include "core/util/Trace.h"

#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool appendTrace(const QString &programFolder, const QString &text)
{
    if (programFolder.isEmpty() || !QFileInfo(programFolder).isDir())
        return false;
    QFile file(CaseBlindPath::resolve(programFolder, QStringLiteral("debug.txt")));
    // Unbuffered hands each line to the system in its write call rather than holding it in QFile's
    // buffer.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray line = (text + QLatin1Char('\n')).toUtf8();
    return file.write(line) == line.size();
}

bool trace(const Session &session, const QString &text)
{
    const QString folder = session.programWriteFolder();
    if (session.installationReadOnly())
        QDir().mkpath(folder);
    return appendTrace(folder, text);
}
