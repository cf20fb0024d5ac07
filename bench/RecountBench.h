#pragma once

#include "core/dbf/DatabaseKey.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"

#include <QString>

class QTextStream;

namespace bench {

struct RecountBenchOptions
{
    int records = 5000; // words in each category table
    // Where the tables are written and kept; empty for a temporary folder removed at the end.
    QString folder;
    // Each timed run is repeated this many times and the fastest counts.
    int rounds = 5;
};

// Builds the 18 encrypted category tables of a learner's data folder and times the main
// window's recount of all of them against reading and decrypting the same files. Results go to
// `out` as "name: value" lines, progress and failures to `err`. Returns the exit code: 0, or 1
// when the recount gave wrong counts.
int runRecountBench(const RecountBenchOptions &options, QTextStream &out, QTextStream &err);

// Writes the table of `category` with `records` words as a language module ships them, the
// learner's progress in Banked and Credits; returns what a recount must find.
CategoryTable::Counts fillCategoryTable(const QString &path,
                                        const CategoryLayout::Category &category, int records,
                                        const dbf::DatabaseKey &key);

} // namespace bench
