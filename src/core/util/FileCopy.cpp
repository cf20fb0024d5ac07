/*
 * Copies a file through QSaveFile, so a failed copy leaves the destination as it was. copyFile
 * adds an error box for a missing source before calling replaceFile.
 */
#include "core/util/FileCopy.h"

#include "core/session/DialogService.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace FileUtils {

bool replaceFile(const QString &source, const QString &destination)
{
    QFile in(source);
    if (destination.isEmpty() || !QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 ChunkSize = 256 * 1024;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(ChunkSize);
        // read() gives an empty chunk both at a clean end and on an error; only the error state
        // tells them apart.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return false; // QSaveFile drops the temporary file
        if (out.write(chunk) != chunk.size())
            return false;
    }
    if (in.error() != QFileDevice::NoError || !out.commit())
        return false;
    // Permissions are set after the commit, and their failure does not change the result.
    QFile::setPermissions(destination, in.permissions());
    return true;
}

bool copyFile(const QString &source, const QString &destination, DialogService &dialogs)
{
    if (!QFileInfo(source).isFile()) {
        dialogs.error(QStringLiteral("Glossarion"),
                      QLatin1Char('"') + source + QStringLiteral("\" is not valid file name."));
        return false;
    }
    return replaceFile(source, destination);
}

} // namespace FileUtils
