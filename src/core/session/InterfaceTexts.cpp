/*
 * Reads the whole interface text table into a vector indexed by text id.
 */
#include "core/session/InterfaceTexts.h"

#include "core/dbf/Table.h"

namespace InterfaceTexts {

QVector<QString> load(const QString &adgPath, const std::optional<dbf::DatabaseKey> &key)
{
    dbf::Table table(adgPath, dbf::OpenMode::ReadOnly, key);
    // Sized one over the record count, so record n lands at index n. A table with fewer than two
    // fields leaves every text empty.
    QVector<QString> texts(table.recordCount() + 1);
    if (table.fieldCount() < 2)
        return texts;
    const QStringList column = table.columnText(2);
    for (qsizetype i = 0; i < column.size(); ++i)
        texts[i + 1] = column[i].trimmed();
    return texts;
}

} // namespace InterfaceTexts
