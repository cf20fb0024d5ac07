#pragma once

#include <QString>

class QTextStream;

namespace bench {

struct TableBenchOptions
{
    int records = 100000;
    // Where the tables are written and kept; empty for a temporary folder removed at the end.
    QString folder;
    // Each timed scan runs this many times and the fastest run counts.
    int rounds = 5;
};

// Builds a large word table, plain and encrypted, and times a full scan through the engine
// against reading the file's bytes, the next-audio-number scan and a shuffle. Results go to
// `out` as "name: value" lines, progress and failures to `err`. Returns the exit code: 0, or 1
// when a scan or the shuffle produced a wrong result.
int runTableBench(const TableBenchOptions &options, QTextStream &out, QTextStream &err);

} // namespace bench
