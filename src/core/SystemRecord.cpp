/*
 * Reads and writes single fields of the first record of ada.dbf. Each call opens its own table,
 * requireField() positions it on the first record and checks the field number, and the writers
 * close the table themselves afterwards.
 */
#include "core/SystemRecord.h"

#include "core/dbf/Table.h"

namespace {

// Moves to the first record as well as checking it, so callers can call field(n) right after.
// Either a missing record or an out-of-range n throws Corrupt.
void requireField(dbf::Table &table, int n)
{
    if (!table.first())
        throw dbf::Error(dbf::ErrorKind::Corrupt, table.path(),
                         QStringLiteral("the system record is missing"));
    if (n < 1 || n > table.fieldCount())
        throw dbf::Error(dbf::ErrorKind::Corrupt, table.path(),
                         QStringLiteral("the system record has no field %1").arg(n));
}

} // namespace

QList<dbf::FieldSpec> SystemRecord::layout()
{
    QList<dbf::FieldSpec> fields;
    // Fills every slot up to the highest named field with a 20-character C field named by its
    // number, for example "FIELD03" for n = 3, before the named ones are put in place.
    for (int n = 1; n <= ArchivePassword; ++n)
        fields.append({ QStringLiteral("FIELD%1").arg(n, 2, 10, QLatin1Char('0')), 'C', 20 });
    // FieldNo values start at 1, so each field goes to list index n - 1.
    fields[PrimaryLanguage - 1] = { QStringLiteral("PRIMARY"), 'C', 40 };
    fields[UserName - 1] = { QStringLiteral("USERNAME"), 'W', 100 };
    fields[Installed - 1] = { QStringLiteral("INSTALLED"), 'I', 4 };
    fields[Email - 1] = { QStringLiteral("EMAIL"), 'W', 200 };
    fields[UserNameCopy - 1] = { QStringLiteral("USERNAME2"), 'W', 100 };
    fields[MicDevice - 1] = { QStringLiteral("MICDEVICE"), 'I', 4 };
    fields[ArchivePassword - 1] = { QStringLiteral("ARCHIVEPW"), 'C', 64 };
    return fields;
}

SystemRecord::SystemRecord(const QString &path, const std::optional<dbf::DatabaseKey> &key)
    : m_path(path)
    , m_key(key)
{ }

QVariant SystemRecord::readField(int n) const
{
    dbf::Table table(m_path, dbf::OpenMode::ReadOnly, m_key);
    requireField(table, n);
    const dbf::Field field = table.field(n);
    switch (field.type()) {
    case 'I':
        return int(field.toInt());
    case 'L':
        return field.toBool();
    default:
        return field.text().trimmed();
    }
}

void SystemRecord::writeNumber(int n, int value) const
{
    dbf::Table table(m_path, dbf::OpenMode::ReadWrite, m_key);
    requireField(table, n);
    table.field(n).assignNumber(value);
    table.close();
}

void SystemRecord::writeText(int n, const QString &text) const
{
    dbf::Table table(m_path, dbf::OpenMode::ReadWrite, m_key);
    requireField(table, n);
    table.field(n).assign(text);
    table.close();
}
