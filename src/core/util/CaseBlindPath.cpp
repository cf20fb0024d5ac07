#include "CaseBlindPath.h"

#include <QDir>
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
            const QStringList entries
                = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            searching = false;
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    match = entry;
                    searching = true;
                    break;
                }
            }
        }
        path += QLatin1Char('/') + match;
    }
    return path;
}

} // namespace CaseBlindPath
