#pragma once

#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "support/TempDir.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"

#include <QList>
#include <QString>

#include <functional>
#include <ostream>

// A learner's data folder and installation root in the test's own folder, and helpers that
// build word tables on disk and read single fields back from them through the table engine.
struct WordTablesFixture
{
    WordTablesFixture();

    // Creates `file` in the data folder with `fields` and `records` records, each filled by
    // `fill(table, n)` for n = 1 … records, and returns its path.
    using Fill = std::function<void(dbf::Table &table, int n)>;
    QString makeTable(const QString &file, const QList<dbf::FieldSpec> &fields, int records,
                      const Fill &fill = {});
    // A category table (26 fields) or hot list (23 fields) whose record n holds a word that
    // tells its number everywhere: WordNo n, AudioNo 100 + n, Primary "p<n>", Secondary "s<n>" …
    // and, in the fields that must stay with the position (17, 18, 22 to 24 of a category
    // table), "pos<n>".
    QString makeNumberedTable(const QString &file, CategoryTable::Layout layout, int records);

    QString text(const QString &path, int record, int field) const;
    qint64 number(const QString &path, int record, int field) const;
    int recordCount(const QString &path) const;

    TempDir dir;
    Session session;
};

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
