/*
 * Existence tests used across the program. fileExists turns a trailing "/" into a "*" pattern and
 * passes wildcard paths to Wildcards; plain paths are checked with QFileInfo.
 */
#include "core/util/FileUtils.h"

#include "core/util/Wildcards.h"

#include <QFileInfo>

namespace FileUtils {

bool fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (path.endsWith(QLatin1Char('/')))
        return !Wildcards::matchingEntries(path + QLatin1Char('*'), false, false).isEmpty();
    if (Wildcards::hasWildcards(path))
        return !Wildcards::matchingEntries(path, false, false).isEmpty();
    return QFileInfo(path).isFile();
}

bool folderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString shortPath(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

} // namespace FileUtils
