#pragma once

#include <QString>

class QTextStream;

namespace bench {

struct ImportBenchOptions
{
    int rows = 5000;
    QString folder; // empty for a temporary folder removed at the end
    int rounds = 5;
};

// Times the reading of word lists and their import, each against the least the same work can
// cost: reading and checking a CSV list against reading and decoding its bytes
// (import_csv_ratio), reading the same rows as .xlsx against unpacking its sheet and shared
// strings (import_xlsx_ratio), and importing the rows into a category of as many words against
// copying that table's file with a flush (import_write_ratio). A tenth of the CSV fields are
// quoted. Results go to `out` as "name: value" lines. Returns 0, or 1 when a reader or the
// import gave a wrong result.
int runImportBench(const ImportBenchOptions &options, QTextStream &out, QTextStream &err);

} // namespace bench
