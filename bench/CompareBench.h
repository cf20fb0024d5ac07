#pragma once

#include <QString>

class QTextStream;

namespace bench {

struct CompareBenchOptions
{
    int records = 5000; // words in each category table
    QString folder; // empty: a temporary folder removed at the end
    int rounds = 5; // the fastest of these runs counts
};

// Builds the 17 encrypted category tables that the compare window counts, some words marked
// Compared, and times the window's opening count of the recorded words against reading and
// decrypting the same files. Returns 0, or 1 when the count is wrong.
int runCompareBench(const CompareBenchOptions &options, QTextStream &out, QTextStream &err);

} // namespace bench
