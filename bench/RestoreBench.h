#pragma once

#include <QString>

class QTextStream;

namespace bench {

struct RestoreBenchOptions
{
    int records = 5000; // words in each category table
    // Where the data folder is written and kept; empty for a temporary folder removed at the end.
    QString folder;
    // Each timed run is repeated this many times and the fastest counts.
    int rounds = 3;
};

// Builds a learner's full data folder (18 category tables, cats, rem, lsts, tk) and times making
// a restore point against `zip -q -j -P` of the same files at the same compression, and
// restoring it against `unzip -q -o -P`. Results go to `out` as "name: value" lines, progress and
// failures to `err`. Returns the exit code: 0, 1 when a restore point failed, 2 when the
// reference tools are missing.
int runRestoreBench(const RestoreBenchOptions &options, QTextStream &out, QTextStream &err);

} // namespace bench
