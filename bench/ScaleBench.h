#pragma once

#include <QString>

class QTextStream;

namespace bench {

struct ScaleBenchOptions
{
    // Where the learners are built once and kept; empty for a folder of that name in the system's
    // temporary folder.
    QString folder;
    // Words of Custom 1 in the large learner, and in the small one it is compared with.
    int largeWords = 50000;
    int smallWords = 5000;
    // Words of every other category of both learners.
    int otherWords = 5000;
};

// Drives the real windows offscreen through the steps a learner takes with a large category:
// the main window's start and recount, Manage Words (open Custom 1, scroll to the end, filter,
// add and delete a word), Find's View All, Print Words to PDF, Reset Banked and Shuffle, and an
// import of as many CSV rows as Custom 1 holds into an empty category. For each step, at both
// sizes, it prints the time, the longest stall of the event loop and the peak resident size, and
// the ratio of the two times; then the summary lines. Returns 0, or 1 when a step did not end
// as it should.
int runScaleBench(const ScaleBenchOptions &options, QTextStream &out, QTextStream &err);

} // namespace bench
