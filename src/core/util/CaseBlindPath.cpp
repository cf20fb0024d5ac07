#include "core/util/CaseBlindPath.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace CaseBlindPath {

QString resolve(const QString &folder, const QString &relative)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]+"));
    QString path = folder;
    bool searching = true;
    for (const QString &part : relative.split(separators, Qt::SkipEmptyParts)) {
        QString match = part;
        if (searching && !QFileInfo::exists(path + QLatin1Char('/') + part)) {
            // Of several names that differ only in letter case the first in code order wins, so
            // the choice does not depend on the order the folder lists them in.
            QString found;
            QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            while (entries.hasNext()) {
                entries.next();
                const QString entry = entries.fileName();
                if (entry.compare(part, Qt::CaseInsensitive) == 0
                    && (found.isNull() || entry < found))
                    found = entry;
            }
            searching = !found.isNull();
            if (searching)
                match = found;
        }
        path += QLatin1Char('/') + match;
    }
    return path;
}

} // namespace CaseBlindPath
