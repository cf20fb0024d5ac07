/*
 * Builds the words tests' environment: a data folder and an install root inside a temporary
 * folder, with English as the primary and Spanish as the learning language. It also gives helpers
 * that write dbf tables through the table engine and read them back. makeTable creates a table in
 * the data folder and fills each record through a callback. makeNumberedTable uses it to put
 * record n's number into every field. text, number and recordCount each reopen the file read-only
 * with the session's key, so they see only what was written and closed.
 */
#include "words/WordTablesFixture.h"

#include <QDir>

namespace L = CategoryLayout;

WordTablesFixture::WordTablesFixture()
{
    session.userDataFolder = dir.file(QStringLiteral("data"));
    session.programParent = dir.file(QStringLiteral("install"));
    session.primaryLanguage = QStringLiteral("English");
    session.learningLanguage = QStringLiteral("Spanish");
    // Both folders are created up front so tests can write files beneath them straight away.
    QDir().mkpath(session.userDataFolder);
    QDir().mkpath(session.programParent);
}

QString WordTablesFixture::makeTable(const QString &file, const QList<dbf::FieldSpec> &fields,
                                     int records, const Fill &fill)
{
    // Tables always live in the data folder, so callers pass just a file name.
    const QString path = session.userDataFolder + QLatin1Char('/') + file;
    dbf::Table table = dbf::Table::create(path, fields, session.databaseKey);
    // n runs from 1 to records, so the values fill() writes can carry the number of the record
    // they belong to.
    for (int n = 1; n <= records; ++n) {
        table.appendStart();
        // With no fill, each record is appended without any field assigned.
        if (fill)
            fill(table, n);
        table.append();
    }
    // The table is closed before its path is returned, so the helpers that reopen it read a
    // finished file.
    table.close();
    return path;
}

QString WordTablesFixture::makeNumberedTable(const QString &file, CategoryTable::Layout layout,
                                             int records)
{
    // The layout picks both the field list and the image fields. Hot list tables use their own
    // field indices for Image and ImageSet.
    const bool hotList = layout == CategoryTable::Layout::HotList;
    return makeTable(
        file, hotList ? L::hotListTable() : L::categoryTable(), records, [&](dbf::Table &t, int n) {
            const QString id = QString::number(n);
            t.field(L::WordNo).assignNumber(n);
            t.field(L::AudioNo).assignNumber(100 + n);
            t.field(L::Primary).assign(QStringLiteral("p") + id);
            t.field(L::Secondary).assign(QStringLiteral("s") + id);
            t.field(L::Alternative).assign(QStringLiteral("alt") + id);
            t.field(L::Example).assign(QStringLiteral("ex") + id);
            // Odd records are banked and even ones are not: record 3 gets Yes, record 4 gets No.
            t.field(L::Banked).assign(n % 2 ? L::Yes : L::No);
            t.field(L::SpareNum).assignNumber(200 + n);
            // Only the last digit of n is stored here, so record 12 gets "2".
            t.field(L::SpareFlag).assign(QString::number(n % 10));
            t.field(L::Credits).assignNumber(300 + n);
            t.field(L::Annotation).assign(QStringLiteral("ann") + id);
            t.field(L::PrimRecorded).assign(QStringLiteral("pr") + id);
            t.field(L::SecRecorded).assign(QStringLiteral("sr") + id);
            t.field(L::PrimOriginal).assign(QStringLiteral("po") + id);
            t.field(L::SecOriginal).assign(QStringLiteral("so") + id);
            t.field(L::Custom).assign(QStringLiteral("c") + id);
            // Both changed fields carry the same pos<n> value rather than a per-side prefix.
            t.field(L::PrimChanged).assign(QStringLiteral("pos") + id);
            t.field(L::SecChanged).assign(QStringLiteral("pos") + id);
            t.field(L::Compared).assign(QStringLiteral("cmp") + id);
            t.field(L::PrimAudio).assign(QStringLiteral("/a/p") + id + QStringLiteral(".mp3"));
            t.field(L::SecAudio).assign(QStringLiteral("/a/s") + id + QStringLiteral(".mp3"));
            if (hotList) {
                t.field(L::HotListImage).assign(QStringLiteral("img") + id);
                t.field(L::HotListImageSet).assign(QStringLiteral("set") + id);
            } else {
                // These are the positional fields the header describes for category tables, so
                // they carry the pos marker.
                for (int f = 22; f <= 24; ++f)
                    t.field(f).assign(QStringLiteral("pos") + id);
                t.field(L::Image).assign(QStringLiteral("img") + id);
                t.field(L::ImageSet).assign(QStringLiteral("set") + id);
            }
        });
}

QString WordTablesFixture::text(const QString &path, int record, int field) const
{
    dbf::Table table(path, dbf::OpenMode::ReadOnly, session.databaseKey);
    // A missing record returns a marker naming that record, so a failed comparison shows what went
    // wrong instead of an empty string.
    if (!table.go(record))
        return QStringLiteral("<no record %1>").arg(record);
    return table.field(field).text().trimmed();
}

qint64 WordTablesFixture::number(const QString &path, int record, int field) const
{
    dbf::Table table(path, dbf::OpenMode::ReadOnly, session.databaseKey);
    // The failure value is far from anything makeNumberedTable writes, where the largest is 300 +
    // n.
    if (!table.go(record))
        return -999999;
    return table.field(field).toInt();
}

int WordTablesFixture::recordCount(const QString &path) const
{
    // Each call opens the table afresh, so the count reflects the file as it is now on disk.
    return dbf::Table(path, dbf::OpenMode::ReadOnly, session.databaseKey).recordCount();
}
