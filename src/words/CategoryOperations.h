#pragma once

#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"

#include <QList>
#include <QString>
#include <QStringList>

struct Session;

// The operations on whole categories and on the category list, without their windows: the
// checks of new category names, deleting every word, resetting or shuffling chosen categories,
// and consolidating every word into two ZIP lists.
namespace CategoryOperations {

// ---- names

// Why `newName` (trimmed; empty keeps the old name) cannot become the name of category `index`
// (1 to 17) among `names` (the 17 names of cats.dbf); "" when it can. Another category's exact
// name and names longer than cats.dbf's fields are refused.
QString renameProblem(const QStringList &names, int index, const QString &newName);

struct NamesProblem
{
    int box = -1; // 0-based; -1 when the names are fine
    QString text;
    QString caption;
};
// The first of `names` (the 17 boxes of the rename-all window, trimmed) that is empty, longer
// than cats.dbf's fields or equal to another ignoring letter case.
NamesProblem namesProblem(const QStringList &names);
// Whether names `a` and `b` count as the same category name for renaming all.
bool sameName(const QString &a, const QString &b);

// ---- delete all words

// The tables that deleting all words empties, as the data folder names them (letter case
// ignored): the 17 listed categories and the hot list.
const QStringList &deleteAllTables();

struct DeleteAllResult
{
    int emptied = 0;
    // What went wrong, naming the table; then nothing was deleted.
    QStringList failures;
};
// Empties every table of deleteAllTables() that exists and removes lsts.dbf and rem.dbf, all as
// one change: when any table cannot be emptied nothing changes. Recordings and the Find notepad
// stay. `progress` is told after each of the 18 tables.
DeleteAllResult deleteAllWords(const Session &session,
                               const CategoryTable::Progress &progress = {});

// ---- reset banked and shuffle

enum class BulkMode { Reset, Shuffle };
// Resets or shuffles the categories of `indexes` (1 to 18) as one change; tables that do not
// exist are skipped. `progress` is told after each category. Returns the failure, naming its
// table; then no category changed.
QStringList resetOrShuffle(const Session &session, const QList<int> &indexes, BulkMode mode,
                           const CategoryTable::Progress &progress = {});

// ---- consolidate

inline const QString WordsArchive = QStringLiteral("consolidated words.zip");
inline const QString PhrasesArchive = QStringLiteral("Consolidated Phrases.zip");
inline const QString WordsTable = QStringLiteral("Consolidated Words.dbf");
inline const QString PhrasesTable = QStringLiteral("Consolidated Phrases.dbf");

struct ConsolidatedCategory
{
    QString name;
    CategoryLayout::Kind kind = CategoryLayout::Kind::Word;
    int count = 0;
    bool missing = false; // the table was not there (or could not be read): counted as 0
};

struct Consolidation
{
    QList<ConsolidatedCategory> categories; // 1 to 17 in index order
    int words = 0;
    int phrases = 0;
    // Tables that were missing or unreadable, each as its path and what was wrong.
    QStringList missing;
    bool done = false;
    // Why the archives could not be written.
    QString problem;
};

// Reads the words of categories 1 to 17 and writes the two ZIP lists into `folder`, protected
// with the session's archive password. The tables are built in a temporary folder; the two
// archives replace earlier ones together, as one change of the folder, once both are complete.
Consolidation consolidate(const Session &session, const QString &folder);

} // namespace CategoryOperations
