/*
 * Carries out the drill operations on one dbf table per drill. Each table access goes through the
 * private open(), which refuses tables with fewer than two fields. readAll() turns the live
 * records into Pairs, and read() and saveOrder() build on it. Single-record writers open the table
 * read-write and close it explicitly. create() and saveOrder() build a whole table in a temporary
 * file through TableReplacement and then commit it. Sorting, clipboardText, csvRows and sheetRows
 * work only on lists already in memory.
 */
#include "study/drills/DrillTable.h"

#include "core/dbf/DbfError.h"
#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"
#include "words/TableReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace DrillTable {

namespace {

// Positions of the two word fields as table.field() takes them, in the order fields() declares
// them.
constexpr int PrimaryField = 1;
constexpr int SecondaryField = 2;
constexpr int VerbsShown = 14;

const QString Extension = QStringLiteral(".dbf");

// True only for a drill named "verbs" in any case when neither language is Spanish. For example,
// "Verbs" with primary English and learning French gives true, and read() then caps the list at
// 14.
bool limitedVerbs(const Session &session, const QString &name)
{
    const auto spanish = [](const QString &language) {
        return language.compare(QLatin1String("Spanish"), Qt::CaseInsensitive) == 0;
    };
    return name.compare(QLatin1String("verbs"), Qt::CaseInsensitive) == 0
        && !spanish(session.primaryLanguage) && !spanish(session.learningLanguage);
}

// The field-count check lets every later field(PrimaryField) and field(SecondaryField) call rely
// on both fields being present; a shorter table is reported as Corrupt with its path.
dbf::Table open(const Session &session, const QString &name, dbf::OpenMode mode)
{
    dbf::Table table(path(session, name), mode, session.databaseKey);
    if (table.fieldCount() < SecondaryField)
        throw dbf::Error(dbf::ErrorKind::Corrupt, path(session, name),
                         QStringLiteral("the drill has too few fields"));
    return table;
}

// Every live record of the table, in order.
QList<Pair> readAll(dbf::Table &table)
{
    QList<Pair> pairs;
    // The loop runs while first() and then each skip() report a record, so an empty table gives an
    // empty list.
    for (bool more = table.first(); more; more = table.skip()) {
        // No pair is produced for a deleted record's number, so the numbers in the result can have
        // gaps.
        if (table.isDeleted())
            continue;
        pairs.append({ table.recordNumber(), table.field(PrimaryField).text(),
                       table.field(SecondaryField).text() });
    }
    return pairs;
}

} // namespace

QList<dbf::FieldSpec> fields()
{
    return { { QStringLiteral("primary"), 'W', 2 * WordLength, 0 },
             { QStringLiteral("secondary"), 'W', 2 * WordLength, 0 } };
}

QString folder(const Session &session)
{
    return CaseBlindPath::resolve(session.userDataFolder, QStringLiteral("drills"));
}

bool makeFolder(const Session &session)
{
    return QDir().mkpath(folder(session));
}

QStringList names(const Session &session)
{
    QStringList result;
    // Only files ending in ".dbf" in any case count, and names beginning with "." are left out.
    // The name is cut at the last ".", so "My.verbs.DBF" gives "My.verbs".
    const QFileInfoList files = QDir(folder(session)).entryInfoList(QDir::Files);
    for (const QFileInfo &file : files)
        if (file.fileName().endsWith(Extension, Qt::CaseInsensitive)
            && !file.fileName().startsWith(QLatin1Char('.')))
            result << file.fileName().left(file.fileName().lastIndexOf(QLatin1Char('.')));
    // Sorting ignores case, so "apple" comes before "Bank".
    std::sort(result.begin(), result.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return result;
}

QString path(const Session &session, const QString &name)
{
    return CaseBlindPath::resolve(folder(session), name + Extension);
}

QString nameProblem(const Session &session, const QString &name)
{
    // The checks run in order on the trimmed name, and the first failing one gives the message.
    // The duplicate check ignores case, so "VERBS" collides with an existing "verbs.dbf".
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Enter a drill name");
    if (trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\'))
        || trimmed.startsWith(QLatin1Char('.')))
        return QStringLiteral("A drill name cannot hold \"/\" or \"\\\" or begin with \".\"");
    const QStringList existing = names(session);
    if (std::any_of(existing.begin(), existing.end(), [&](const QString &drill) {
            return drill.compare(trimmed, Qt::CaseInsensitive) == 0;
        }))
        return QStringLiteral("Drill name already used. Try a different name");
    return QString();
}

void create(const Session &session, const QString &name)
{
    const QString target = QDir(folder(session)).filePath(name + Extension);
    TableReplacement replacement(target);
    // The empty table is written and closed at the temporary path inside the lambda; commit() then
    // puts it at the target.
    replacement.write([&](const QString &temp) {
        dbf::Table::create(temp, fields(), session.databaseKey).close();
    });
    replacement.commit();
}

bool remove(const Session &session, const QString &name)
{
    return QFile::remove(path(session, name));
}

QList<Pair> read(const Session &session, const QString &name)
{
    dbf::Table table = open(session, name, dbf::OpenMode::ReadOnly);
    // A limit of -1 never equals shown.size(), so the cap applies only when limitedVerbs() holds.
    const int limit = limitedVerbs(session, name) ? VerbsShown : -1;
    QList<Pair> shown;
    for (const Pair &pair : readAll(table)) {
        // Reading stops at the first blank secondary word, even if later pairs have one. With pair
        // 5 blank, 4 pairs come back; with 20 full pairs in a capped "verbs" drill, 14 come back.
        if (pair.secondary.trimmed().isEmpty() || shown.size() == limit)
            break;
        shown.append(pair);
    }
    return shown;
}

int append(const Session &session, const QString &name, const QString &primary,
           const QString &secondary)
{
    dbf::Table table = open(session, name, dbf::OpenMode::ReadWrite);
    table.appendStart();
    table.field(PrimaryField).assign(primary);
    table.field(SecondaryField).assign(secondary);
    table.append();
    // The record number is read after append() and before close(), while the new record is still
    // current.
    const int number = table.recordNumber();
    table.close();
    return number;
}

bool edit(const Session &session, const QString &name, int recordNumber, const QString &primary,
          const QString &secondary)
{
    dbf::Table table = open(session, name, dbf::OpenMode::ReadWrite);
    // Numbers below 1 are refused before go() is called, and a deleted record counts as missing.
    if (recordNumber < 1 || !table.go(recordNumber) || table.isDeleted())
        return false;
    table.field(PrimaryField).assign(primary);
    table.field(SecondaryField).assign(secondary);
    table.close();
    return true;
}

bool removePair(const Session &session, const QString &name, int recordNumber)
{
    dbf::Table table = open(session, name, dbf::OpenMode::ReadWrite);
    if (recordNumber < 1 || !table.go(recordNumber) || table.isDeleted())
        return false;
    // The record is marked deleted and the table is packed in the same call.
    table.deleteRecord();
    table.pack();
    table.close();
    return true;
}

void saveOrder(const Session &session, const QString &name, const QList<Pair> &pairs)
{
    QList<Pair> all;
    {
        dbf::Table table = open(session, name, dbf::OpenMode::ReadOnly);
        all = readAll(table);
    }
    QList<Pair> ordered = pairs;
    // Records not listed in `pairs` follow in table order. For example, a table with 1–5 where
    // read showed 1–3 and the caller passes 3,1,2 is written as 3,1,2,4,5.
    for (const Pair &pair : all)
        if (std::none_of(pairs.begin(), pairs.end(), [&](const Pair &given) {
                return given.recordNumber == pair.recordNumber;
            }))
            ordered.append(pair);

    TableReplacement replacement(path(session, name));
    replacement.write([&](const QString &temp) {
        // The stored record numbers are not written; records are numbered by their position in
        // `ordered`.
        dbf::Table table = dbf::Table::create(temp, fields(), session.databaseKey);
        for (const Pair &pair : ordered) {
            table.appendStart();
            table.field(PrimaryField).assign(pair.primary);
            table.field(SecondaryField).assign(pair.secondary);
            table.append();
        }
        table.close();
    });
    replacement.commit();
}

bool Sorting::click(QList<Pair> &pairs, int column)
{
    // Ascending becomes false only for a second click on the same column while it is ascending.
    // Clicks on column 1, 1, 1, 2 sort ascending, descending, ascending, ascending.
    m_ascending = !(column == m_column && m_ascending);
    m_column = column;
    const bool ascending = m_ascending;
    // The stable sort keeps pairs with equal words in their previous order. Any column other than
    // 1 sorts by the secondary word.
    std::stable_sort(pairs.begin(), pairs.end(), [&](const Pair &a, const Pair &b) {
        const QString &left = column == 1 ? a.primary : a.secondary;
        const QString &right = column == 1 ? b.primary : b.secondary;
        const int order = left.localeAwareCompare(right);
        return ascending ? order < 0 : order > 0;
    });
    return ascending;
}

QString clipboardText(const QList<Pair> &pairs)
{
    QStringList lines;
    for (const Pair &pair : pairs)
        lines << pair.primary + QLatin1Char('\t') + pair.secondary;
    // No line break follows the last pair, and an empty list gives an empty text.
    return lines.join(QStringLiteral("\r\n"));
}

QList<QStringList> csvRows(const QList<Pair> &pairs)
{
    QList<QStringList> rows;
    for (const Pair &pair : pairs)
        rows.append({ pair.primary, pair.secondary, QString(), QString() });
    return rows;
}

QList<QStringList> sheetRows(const QStringList &titles, const QList<Pair> &pairs)
{
    // The titles row comes first even when there are no pairs.
    QList<QStringList> rows { titles };
    for (const Pair &pair : pairs)
        rows.append({ pair.primary, pair.secondary });
    return rows;
}

} // namespace DrillTable
