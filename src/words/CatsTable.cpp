/*
 * Reads and writes the category list table, which holds one field per listed category and a record
 * each for names, kinds and audio prefixes. read() starts from every listed category's stock name,
 * kind and prefix and overwrites them with what the table holds, so a table with fewer records or
 * fields still gives a full list. Writes go through openForWriting(), which rejects a table with
 * too few fields and pads it with default records, so writeEntry() and writeAll() always find the
 * names and kinds records. createIfMissing() builds a complete table through TableReplacement, and
 * kindOf() and kindValue() convert between a kind and its stored text.
 */
#include "words/CatsTable.h"

#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"
#include "words/TableReplacement.h"

#include <QFileInfo>

namespace L = CategoryLayout;

namespace {

// Fills the new record with each category's default for record number `record`, stopping at the
// table's last field, so a table with fewer fields than listed categories is never written past
// its end.
void appendDefaults(dbf::Table &table, int record)
{
    table.appendStart();
    for (int index = 1; index <= std::min(L::ListedCount, table.fieldCount()); ++index)
        table.field(index).assign(L::catsDefault(L::byIndex(index), record));
    table.append();
}

// Opens the table for writing with its three records and a field for every listed category.
dbf::Table openForWriting(const QString &path, const dbf::DatabaseKey &key)
{
    dbf::Table table(path, dbf::OpenMode::ReadWrite, key);
    if (table.fieldCount() < L::ListedCount)
        throw dbf::Error(dbf::ErrorKind::Corrupt, path,
                         QStringLiteral("the category list has %1 fields where %2 are needed")
                             .arg(table.fieldCount())
                             .arg(L::ListedCount));
    // Appends default records until the table has all of them; for example, a table holding only
    // its first record gets records 2 and 3 with their stock values, so the later go() calls land
    // on real records.
    while (table.recordCount() < L::CatsRecordCount)
        appendDefaults(table, table.recordCount() + 1);
    return table;
}

// The name is stored trimmed, and a word category stores the empty text that kindValue() gives.
void writeEntry(dbf::Table &table, int index, const QString &name, L::Kind kind)
{
    table.go(L::NamesRecord);
    table.field(index).assign(name.trimmed());
    table.go(L::KindsRecord);
    table.field(index).assign(CatsTable::kindValue(kind));
}

} // namespace

CatsTable::CatsTable(const Session &session)
    : CatsTable(CaseBlindPath::resolve(session.userDataFolder, L::CatsFile), session.databaseKey)
{ }

CatsTable::CatsTable(const QString &path, const dbf::DatabaseKey &key)
    : m_path(path)
    , m_key(key)
{ }

bool CatsTable::exists() const
{
    return QFileInfo(m_path).isFile();
}

bool CatsTable::createIfMissing() const
{
    // Any existing entry of that path counts, a directory included, and its contents are not
    // checked.
    if (QFileInfo::exists(m_path))
        return false;
    // Built under another name and renamed into place complete, so that an interrupted start
    // never leaves a short list behind that would then count as present.
    TableReplacement replacement(m_path);
    replacement.write([&](const QString &temp) {
        dbf::Table table = dbf::Table::create(temp, L::catsTable(), m_key);
        for (int record = 1; record <= L::CatsRecordCount; ++record)
            appendDefaults(table, record);
        table.close();
    });
    replacement.commit();
    return true;
}

CatsTable::Contents CatsTable::read() const
{
    Contents contents;
    for (int index = 1; index <= L::ListedCount; ++index) {
        const L::Category &category = L::byIndex(index);
        contents.names << category.defaultName;
        contents.kinds << category.kind;
        contents.prefixes << category.audioPrefix;
    }
    dbf::Table table(m_path, dbf::OpenMode::ReadOnly, m_key);
    const int fields = std::min(L::ListedCount, table.fieldCount());
    // The loop stops at the first record that go() cannot reach, so records the table lacks keep
    // the defaults set above.
    for (int record = 1; record <= L::CatsRecordCount && table.go(record); ++record) {
        for (int index = 1; index <= fields; ++index) {
            const QString value = table.field(index).text().trimmed();
            switch (record) {
            case L::NamesRecord:
                contents.names[index - 1] = value;
                break;
            case L::KindsRecord:
                contents.kinds[index - 1] = kindOf(value);
                break;
            // Every record other than the names and kinds records is read as the prefixes record.
            default:
                contents.prefixes[index - 1] = value;
                break;
            }
        }
    }
    return contents;
}

void CatsTable::writeNameAndKind(int index, const QString &name, L::Kind kind) const
{
    // The index is checked before the table is opened, so a bad index neither pads nor changes the
    // file.
    if (index < 1 || index > L::ListedCount)
        throw dbf::Error(dbf::ErrorKind::Usage, m_path,
                         QStringLiteral("there is no listed category %1").arg(index));
    dbf::Table table = openForWriting(m_path, m_key);
    writeEntry(table, index, name, kind);
    table.close();
}

void CatsTable::writeAll(const QStringList &names, const QList<L::Kind> &kinds) const
{
    dbf::Table table = openForWriting(m_path, m_key);
    // Only the shortest of the three lengths is written; for example, 5 names with 17 kinds writes
    // categories 1 to 5 and leaves the rest as stored.
    const qsizetype count = std::min<qsizetype>({ L::ListedCount, names.size(), kinds.size() });
    table.go(L::NamesRecord);
    for (int index = 1; index <= count; ++index)
        table.field(index).assign(names[index - 1].trimmed());
    table.go(L::KindsRecord);
    for (int index = 1; index <= count; ++index)
        table.field(index).assign(kindValue(kinds[index - 1]));
    table.close();
}

L::Kind CatsTable::kindOf(const QString &value)
{
    // Surrounding spaces are ignored, and every value other than the phrase marker, the empty one
    // included, reads as a word category.
    return value.trimmed() == L::PhraseKind ? L::Kind::Phrase : L::Kind::Word;
}

QString CatsTable::kindValue(L::Kind kind)
{
    return kind == L::Kind::Phrase ? L::PhraseKind : QString();
}
