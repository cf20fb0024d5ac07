#include "LanguageList.h"

#include "Table.h"

QString LanguageEntry::pairName(const QString &primaryLanguage) const
{
    if (orderMarker.isEmpty())
        return primaryLanguage + QLatin1Char('-') + folderName;
    return folderName + QLatin1Char('-') + primaryLanguage;
}

QList<LanguageEntry> LanguageList::read(const QString &path,
                                        const std::optional<dbf::DatabaseKey> &key)
{
    dbf::Table table(path, dbf::OpenMode::ReadOnly, key);
    auto number = [&](int n) { return n <= table.fieldCount() ? table.field(n).toInt() : 0; };
    auto text = [&](int n) {
        return n <= table.fieldCount() ? table.field(n).text().trimmed() : QString();
    };
    QList<LanguageEntry> languages;
    for (bool more = table.first(); more; more = table.skip()) {
        if (table.isDeleted())
            continue;
        LanguageEntry entry;
        entry.recordNumber = table.recordNumber();
        entry.folderName = text(1);
        entry.unpackStarted = number(2) == 1 || number(7) == 1;
        entry.installed = number(6) == 1;
        entry.orderMarker = text(8);
        languages << entry;
    }
    return languages;
}
