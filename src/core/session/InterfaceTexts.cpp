#include "InterfaceTexts.h"

#include "Table.h"

namespace InterfaceTexts {

QVector<QString> load(const QString &adgPath, const std::optional<dbf::DatabaseKey> &key)
{
    dbf::Table table(adgPath, dbf::OpenMode::ReadOnly, key);
    QVector<QString> texts(table.recordCount() + 1);
    if (table.fieldCount() < 2)
        return texts;
    const dbf::Field field = table.field(2);
    for (bool more = table.first(); more; more = table.skip())
        texts[table.recordNumber()] = field.text().trimmed();
    return texts;
}

} // namespace InterfaceTexts
