#pragma once

#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"
#include "words/WordLists.h"

#include <QList>
#include <QString>
#include <QStringList>

struct Session;

// Bringing the words of imported lists into the category tables: into one category as the
// learner's words, or spread evenly over every category of one kind as stock words. An import
// is checked completely before anything is written (every target table present and readable,
// every text within its field's width); the tables are then written to copies that replace them
// only once all are complete, and lsts.dbf, which records the files imported, last. So a failure
// changes no table.
namespace WordImport {

// A word to import and where it came from: the file's name without its folder and the row (the
// line of a text file, the row of a spreadsheet, the record of a ZIP list).
struct Row
{
    WordLists::ListWord word;
    QString file;
    int sourceRow = 0;
};

struct Result
{
    bool done = false;
    // What stopped the import, naming the file and row, or the table.
    QString problem;
    // Words added to each category, by index 1 to 17 (index 0 unused).
    QList<int> added = QList<int>(CategoryLayout::ListedCount + 1, 0);
};

// The rows of each target category when `total` rows are spread over `categories` categories:
// each category in turn takes the next total / categories rows, then the rows left over go one
// each to the first categories. Indexes into the rows; empty lists for categories = 0.
QList<QList<int>> spread(int total, int categories);

// The categories (1 to 17, in index order) of kind `kind` in cats.dbf.
QList<int> spreadTargets(const Session &session, CategoryLayout::Kind kind);

// Appends `rows` to category `index` (1 to 17) as the learner's words (Custom "Yes", not
// recorded, not banked) and records their files in lsts.dbf with `date`.
Result importInto(const Session &session, int index, const QList<Row> &rows, const QString &date);

// Spreads `rows` over the categories of `kind` as stock words (only the four texts written);
// nothing is written when no category is of that kind (problem says so).
Result spreadOver(const Session &session, CategoryLayout::Kind kind, const QList<Row> &rows,
                  const QString &date, const CategoryTable::Progress &progress = {});

// The distinct file names of `rows`, in the order they first appear.
QStringList filesOf(const QList<Row> &rows);

} // namespace WordImport
