/*
 * Turns an archive entry name into a path with "/" separators under the extraction folder, or
 * gives nothing when the name could lead out of that folder.
 */
#include "core/util/ZipEntryPath.h"

#include <QStringList>

namespace Zip {

std::optional<QString> relativeEntryPath(const QString &entryName)
{
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(u'\0')))
        return std::nullopt;
    QStringList parts;
    // Empty parts are skipped, so "a//b/" becomes "a/b". "./a/../b" is refused at its ".." before
    // any part is kept.
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (part != QLatin1String("."))
            parts << part;
    }
    // A drive ("C:x", "./C:/x") is checked once the "." components are gone.
    if (parts.isEmpty()
        || (parts[0].size() >= 2 && parts[0][1] == QLatin1Char(':') && parts[0][0].isLetter()))
        return std::nullopt;
    return parts.join(QLatin1Char('/'));
}

} // namespace Zip
