#include "core/util/ShellFiles.h"

#include "core/util/FileCopy.h"
#include "core/util/Wildcards.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace FileUtils {

namespace {

// The desktop's trash lives in the shared data folder, which a fresh account may not have yet;
// without it every deletion would be final. False when the trash cannot be made there: Qt then
// moves the entry into a "files" folder below the current folder instead of failing.
bool prepareTrash()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return false;
    const QString files = data + QStringLiteral("/Trash/files");
    const QString info = data + QStringLiteral("/Trash/info");
    QDir().mkpath(files);
    QDir().mkpath(info);
    return QFileInfo(files).isDir() && QFileInfo(files).isWritable() && QFileInfo(info).isDir()
        && QFileInfo(info).isWritable();
}

bool moveToTrash(const QString &path)
{
    if (!prepareTrash())
        return false;
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return false;
    if (QFileInfo(inTrash).isAbsolute())
        return true;
    // Not in a trash after all: put it back.
    QFile::rename(inTrash, path);
    return false;
}

enum class Deletion { TrashOrRemove, TrashOnly, RemoveOnly };

bool deleteEntry(const QFileInfo &entry, Deletion deletion)
{
    const QString path = entry.absoluteFilePath();
    if (deletion != Deletion::RemoveOnly && moveToTrash(path))
        return true;
    if (deletion == Deletion::TrashOnly)
        return false;
    if (entry.isSymLink() || !entry.isDir())
        return QFile::remove(path);
    // removeRecursively() deletes the links inside the folder, not what they point to.
    return QDir(path).removeRecursively();
}

bool isRootOrEmpty(const QString &path)
{
    return path.isEmpty() || QDir(path).isRoot()
        || QFileInfo(path).absoluteFilePath() == QDir::rootPath();
}

// True when `inner` is `outer` or lies below it (both existing folders).
bool isWithin(const QString &inner, const QString &outer)
{
    const QString a = QFileInfo(inner).canonicalFilePath();
    const QString b = QFileInfo(outer).canonicalFilePath();
    return !a.isEmpty() && !b.isEmpty() && (a == b || a.startsWith(b + QLatin1Char('/')));
}

bool copyEntry(const QFileInfo &entry, const QString &destinationFolder)
{
    const QString target = QDir(destinationFolder).filePath(entry.fileName());
    if (!entry.isDir())
        return replaceFile(entry.absoluteFilePath(), target);
    // A folder is not copied into itself, nor a link to a folder followed.
    if (entry.isSymLink() || isWithin(destinationFolder, entry.absoluteFilePath()))
        return false;
    if (!QDir().mkpath(target))
        return false;
    bool ok = true;
    const QFileInfoList children
        = QDir(entry.absoluteFilePath())
              .entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDir::Name);
    for (const QFileInfo &child : children)
        ok = copyEntry(child, target) && ok;
    return ok;
}

} // namespace

namespace {

bool deletePath(const QString &path, Deletion trashOnly)
{
    if (isRootOrEmpty(path))
        return false;
    if (Wildcards::hasWildcards(path)) {
        bool ok = true;
        for (const QFileInfo &entry : Wildcards::matchingEntries(path, false, true))
            ok = deleteEntry(entry, trashOnly) && ok;
        return ok;
    }
    const QFileInfo entry(path);
    if (!entry.exists() && !entry.isSymLink())
        return true;
    return deleteEntry(entry, trashOnly);
}

} // namespace

bool shellDelete(const QString &path)
{
    return deletePath(path, Deletion::TrashOrRemove);
}

bool moveToTrashOnly(const QString &path)
{
    return deletePath(path, Deletion::TrashOnly);
}

bool removeOutright(const QString &path)
{
    return deletePath(path, Deletion::RemoveOnly);
}

bool shellCopy(const QString &sourcePattern, const QString &destinationFolder)
{
    if (sourcePattern.isEmpty() || destinationFolder.isEmpty())
        return false;
    QFileInfoList sources;
    if (Wildcards::hasWildcards(sourcePattern))
        sources = Wildcards::matchingEntries(sourcePattern, true, true);
    else if (QFileInfo::exists(sourcePattern))
        sources << QFileInfo(sourcePattern);
    if (sources.isEmpty())
        return false;
    if (!QDir().mkpath(destinationFolder))
        return false;
    bool ok = true;
    for (const QFileInfo &source : sources)
        ok = copyEntry(source, destinationFolder) && ok;
    return ok;
}

} // namespace FileUtils
