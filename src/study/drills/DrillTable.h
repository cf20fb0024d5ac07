#pragma once

#include "core/dbf/DbfHeader.h"

#include <QList>
#include <QString>
#include <QStringList>

struct Session;

// The learner's drills: named lists of word pairs, one encrypted table per drill in
// userDataFolder/drills (<name>.dbf, fields `primary` and `secondary`, 100 characters each, one
// record per pair in the drill's order), and what the drills window does with their pairs.
//
// Failures of the tables throw dbf::Error naming the file.
namespace DrillTable {

constexpr int WordLength = 100;

struct Pair
{
    int recordNumber = 0;
    QString primary;
    QString secondary;
    bool operator==(const Pair &) const = default;
};

QList<dbf::FieldSpec> fields();

QString folder(const Session &session);
// Creates the drills folder with its missing parents; false when it cannot be made.
bool makeFolder(const Session &session);
// The drills in the folder, by name (the file name before its last "."), sorted without regard
// to letter case.
QStringList names(const Session &session);
QString path(const Session &session, const QString &name);

// Why `name` (trimmed) cannot name a new drill, as the warning tells it; "" when it can. A name
// is a file name: it holds no "/" or "\", does not begin with ".", and no drill has it in any
// letter case.
QString nameProblem(const Session &session, const QString &name);
// Creates an empty drill; throws dbf::Error when the file system refuses the name.
void create(const Session &session, const QString &name);
// Deletes the drill's file; false when it cannot be deleted.
bool remove(const Session &session, const QString &name);

// The pairs shown for a drill, in table order: reading stops at the first pair without a
// secondary word, and a drill named "verbs" (any case) shows 14 pairs at most unless the
// primary or the learning language is Spanish.
QList<Pair> read(const Session &session, const QString &name);
// Appends a pair; returns its record number.
int append(const Session &session, const QString &name, const QString &primary,
           const QString &secondary);
// Writes the two words of one pair; false when there is no such record.
bool edit(const Session &session, const QString &name, int recordNumber, const QString &primary,
          const QString &secondary);
// Deletes one pair and packs the table; false when there is no such record.
bool removePair(const Session &session, const QString &name, int recordNumber);
// Rewrites the drill with `pairs` in this order (records 1, 2, … get pairs 1, 2, …); the pairs
// not shown (after the end of reading) follow them as they were. The table is replaced in one
// step.
void saveOrder(const Session &session, const QString &name, const QList<Pair> &pairs);

// Sorting by the grid's word columns: 1 primary, 2 secondary. Clicking a column sorts it
// ascending, or descending when it was sorted ascending last time.
class Sorting
{
public:
    // Sorts `pairs` for a click on `column`; returns true when the order is ascending.
    bool click(QList<Pair> &pairs, int column);

private:
    int m_column = 0;
    bool m_ascending = false;
};

// The pairs as the clipboard takes them: words separated by a tab, pairs by line breaks.
QString clipboardText(const QList<Pair> &pairs);
// The rows of a CSV export: primary, secondary and two empty texts per pair.
QList<QStringList> csvRows(const QList<Pair> &pairs);
// The rows of a spreadsheet export: the two titles, then the pairs.
QList<QStringList> sheetRows(const QStringList &titles, const QList<Pair> &pairs);

} // namespace DrillTable
