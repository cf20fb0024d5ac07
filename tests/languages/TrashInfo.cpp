#include "languages/TrashInfo.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace {

// Each trashed entry: its old path and where it is now.
QList<std::pair<QString, QString>> trashed(const QString &trash)
{
    QList<std::pair<QString, QString>> entries;
    QDirIterator info(trash + QStringLiteral("/info"), { QStringLiteral("*.trashinfo") },
                      QDir::Files);
    while (info.hasNext()) {
        const QString file = info.next();
        // The INI group "Trash Info" holds the Path key.
        const QSettings entry(file, QSettings::IniFormat);
        entries.append({ QUrl::fromPercentEncoding(
                             entry.value(QStringLiteral("Trash Info/Path")).toString().toUtf8()),
                         trash + QStringLiteral("/files/") + QFileInfo(file).completeBaseName() });
    }
    return entries;
}

} // namespace

QStringList trashedPaths(const QString &trash)
{
    QStringList paths;
    for (const auto &[oldPath, now] : trashed(trash))
        paths << oldPath;
    paths.sort();
    return paths;
}

QString inTrash(const QString &trash, const QString &oldPath)
{
    for (const auto &[old, now] : trashed(trash))
        if (old == oldPath)
            return now;
    // An empty string when no trashed entry came from `oldPath`.
    return QString();
}
