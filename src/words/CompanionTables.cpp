/*
 * Wraps three small tables of the data folder, each method opening its table, working and closing
 * it. The removed-words and imported-lists tables are created empty by createEmpty() on their
 * first append, which leaves an existing file untouched. Reads walk the records with first() and
 * skip() and take fields through trimmedText(), which gives an empty text for a field the table
 * lacks, so a table with fewer fields still reads. The notepad table is opened without a key and
 * is replaced whole on every write.
 */
#include "words/CompanionTables.h"

#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"
#include "words/CategoryLayout.h"
#include "words/TableReplacement.h"

#include <QFileInfo>

namespace L = CategoryLayout;

namespace {

// Creates an empty table unless something of that name exists; true when it was created.
bool createEmpty(const QString &path, const QList<dbf::FieldSpec> &fields,
                 const dbf::DatabaseKey &key)
{
    if (QFileInfo::exists(path))
        return false;
    dbf::Table::create(path, fields, key).close();
    return true;
}

QString trimmedText(dbf::Table &table, int field)
{
    // For example, a rem.dbf with only two fields reads each entry's alternative and example as
    // empty.
    return field <= table.fieldCount() ? table.field(field).text().trimmed() : QString();
}

} // namespace

// ---- rem.dbf ----------------------------------------------------------------------------------

RemovedWordsTable::RemovedWordsTable(const Session &session)
    : RemovedWordsTable(CaseBlindPath::resolve(session.userDataFolder, L::RemovedWordsFile),
                        session.databaseKey)
{ }

RemovedWordsTable::RemovedWordsTable(const QString &path, const dbf::DatabaseKey &key)
    : m_path(path)
    , m_key(key)
{ }

bool RemovedWordsTable::createIfMissing() const
{
    return createEmpty(m_path, L::removedWordsTable(), m_key);
}

void RemovedWordsTable::append(const QString &primary, const QString &secondary) const
{
    // Creating first means the first removal of a session never fails with NotFound; whether the
    // table was just created does not matter here.
    createIfMissing();
    dbf::Table table(m_path, dbf::OpenMode::ReadWrite, m_key);
    table.appendStart();
    table.field(1).assign(primary.trimmed());
    table.field(2).assign(secondary.trimmed());
    table.append();
    table.close();
}

QList<RemovedWordsTable::Entry> RemovedWordsTable::read() const
{
    dbf::Table table(m_path, dbf::OpenMode::ReadOnly, m_key);
    QList<Entry> entries;
    // first() is false on an empty table, so the loop body never runs and the list is empty.
    for (bool more = table.first(); more; more = table.skip())
        entries.append({ trimmedText(table, 1), trimmedText(table, 2), trimmedText(table, 3),
                         trimmedText(table, 4) });
    return entries;
}

// ---- lsts.dbf ---------------------------------------------------------------------------------

ImportedListsTable::ImportedListsTable(const Session &session)
    : ImportedListsTable(CaseBlindPath::resolve(session.userDataFolder, L::ImportedListsFile),
                         session.databaseKey)
{ }

ImportedListsTable::ImportedListsTable(const QString &path, const dbf::DatabaseKey &key)
    : m_path(path)
    , m_key(key)
{ }

bool ImportedListsTable::createIfMissing() const
{
    return createEmpty(m_path, L::importedListsTable(), m_key);
}

void ImportedListsTable::append(const QString &fileName, const QString &date) const
{
    createIfMissing();
    dbf::Table table(m_path, dbf::OpenMode::ReadWrite, m_key);
    table.appendStart();
    table.field(1).assign(fileName.trimmed());
    table.field(2).assign(date.trimmed());
    table.append();
    table.close();
}

QList<ImportedListsTable::Entry> ImportedListsTable::read() const
{
    dbf::Table table(m_path, dbf::OpenMode::ReadOnly, m_key);
    QList<Entry> entries;
    for (bool more = table.first(); more; more = table.skip())
        entries.append({ trimmedText(table, 1), trimmedText(table, 2) });
    return entries;
}

// Unlike append(), this does not create the table, so a missing lsts.dbf throws instead of
// returning false.
bool ImportedListsTable::contains(const QString &fileName) const
{
    dbf::Table table(m_path, dbf::OpenMode::ReadOnly, m_key);
    // A table without fields can hold no name.
    if (table.fieldCount() < 1)
        return false;
    const dbf::FieldLayout &field = table.layout(1);
    // The name is cut as the Name field would store it and then trimmed like each stored value, so
    // padding on either side never stops a match.
    const QString stored
        = dbf::Field::fittedText(field.type, field.width, fileName.trimmed()).trimmed();
    for (bool more = table.first(); more; more = table.skip())
        if (trimmedText(table, 1).compare(stored, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Opens the existing table for writing; a missing table throws rather than being created.
void ImportedListsTable::clear() const
{
    dbf::Table table(m_path, dbf::OpenMode::ReadWrite, m_key);
    table.empty();
    table.close();
}

// ---- np.dbf -----------------------------------------------------------------------------------

NotepadTable::NotepadTable(const Session &session)
    : NotepadTable(CaseBlindPath::resolve(session.userDataFolder, L::NotepadFile))
{ }

NotepadTable::NotepadTable(const QString &path)
    : m_path(path)
{ }

void NotepadTable::write(const QList<Row> &rows) const
{
    TableReplacement replacement(m_path);
    replacement.write([&](const QString &temp) {
        // Created without a key, so the table is plain, and the texts of each row are stored as
        // given, untrimmed.
        dbf::Table table = dbf::Table::create(temp, L::notepadTable());
        for (const Row &row : rows) {
            table.appendStart();
            table.field(1).assign(row.primary);
            table.field(2).assign(row.secondary);
            table.field(3).assign(row.notepad);
            table.append();
        }
        table.close();
    });
    replacement.commit();
}

QList<NotepadTable::Row> NotepadTable::read() const
{
    // Read without a key, to match how write() creates the table.
    dbf::Table table(m_path, dbf::OpenMode::ReadOnly);
    QList<Row> rows;
    for (bool more = table.first(); more; more = table.skip())
        rows.append({ trimmedText(table, 1), trimmedText(table, 2), trimmedText(table, 3) });
    return rows;
}
