/*
 * Reads adla.dbf into one LanguageEntry for each record that is not deleted, in record order, and
 * builds the pair name from the order marker.
 */
#include "core/LanguageList.h"

#include "core/dbf/Table.h"

QString LanguageEntry::pairName(const QString &primaryLanguage) const
{
    if (orderMarker.isEmpty())
        return primaryLanguage + QLatin1Char('-') + folderName;
    return folderName + QLatin1Char('-') + primaryLanguage;
}

QList<dbf::FieldSpec> LanguageList::layout()
{
    return { { QStringLiteral("LANGUAGE"), 'C', 40 }, { QStringLiteral("UNPACKED"), 'I', 4 },
             { QStringLiteral("SPARE3"), 'C', 10 },   { QStringLiteral("SPARE4"), 'C', 10 },
             { QStringLiteral("SPARE5"), 'C', 10 },   { QStringLiteral("INSTALLED"), 'I', 4 },
             { QStringLiteral("UNPACKED2"), 'I', 4 }, { QStringLiteral("ORDER"), 'C', 10 } };
}

QList<LanguageEntry> LanguageList::read(const QString &path,
                                        const std::optional<dbf::DatabaseKey> &key)
{
    dbf::Table table(path, dbf::OpenMode::ReadOnly, key);
    // A field number past the table's last field reads as 0 or "", so a table with fewer fields
    // still loads.
    auto number = [&](int n) { return n <= table.fieldCount() ? table.field(n).toInt() : 0; };
    auto text = [&](int n) {
        return n <= table.fieldCount() ? table.field(n).text().trimmed() : QString();
    };
    QList<LanguageEntry> languages;
    // first() returns false on an empty table, which gives an empty list.
    for (bool more = table.first(); more; more = table.skip()) {
        if (table.isDeleted())
            continue;
        LanguageEntry entry;
        entry.recordNumber = table.recordNumber();
        entry.folderName = text(1);
        // Either unpacking field holding exactly 1 counts as started.
        entry.unpackStarted = number(2) == 1 || number(7) == 1;
        entry.installed = number(6) == 1;
        entry.orderMarker = text(8);
        languages << entry;
    }
    return languages;
}
