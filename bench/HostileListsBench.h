#pragma once

#include <QString>

class QTextStream;

namespace bench {

struct HostileListsBenchOptions
{
    QString folder; // empty for a temporary folder removed at the end
};

// Reads hostile word lists as the import window does (ListReadTask on a thread of its own, the
// calling thread running its event loop) and measures for each: the CPU time of the read, the
// peak memory it added against the file's size, the longest stall of the event loop while it
// ran, and how long a Cancel takes to end it. The lists: a CSV with one 10 MB line (plain and
// quoted), 60 MB of short lines (past the most words), 60 MB of faulty lines, 50,000 long rows
// that are read, .xlsx workbooks whose shared string holds 1,000,000 and 4,000,000 "&", a ZIP list
// whose table unpacks past the limit, and an .xls workbook whose reader hangs. Results go to
// `out` as "name: value" lines. Returns 0, or 1 when a list was not read as expected.
int runHostileListsBench(const HostileListsBenchOptions &options, QTextStream &out,
                         QTextStream &err);

} // namespace bench
