#pragma once

#include <QString>

class QTextStream;

namespace bench {

struct FindBenchOptions
{
    int records = 5000; // words in each category table and in rem.dbf
    QString folder; // empty for a temporary folder removed at the end
    int rounds = 5;
};

// Builds the 17 encrypted category tables that Find searches and a rem.dbf of as many words, and
// times View All (every table read, matched, sorted and put into the result model) and a
// two-letter Find, each against reading and decrypting the same 18 files (find_viewall_ratio,
// find_substring_ratio). Results go to `out` as "name: value" lines. Returns 0, or 1 when a
// search found the wrong number of words.
int runFindBench(const FindBenchOptions &options, QTextStream &out, QTextStream &err);

} // namespace bench
