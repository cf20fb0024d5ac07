#pragma once

#include <QString>

class QTextStream;

namespace bench {

struct UninstallBenchOptions
{
    // Where the installations are built; empty for a temporary folder removed at the end.
    QString folder;
    // Each timed removal is repeated this many times (on a fresh copy) and the fastest counts.
    int rounds = 5;
};

// Builds a language module as an installation holds it (the 18 category tables and 18 stock
// audio folders of 500 MP3 files each) and times its uninstall, removed outright because the
// trash cannot take it, against "rm -r" of an identical copy in the same run; then once more with
// the desktop's trash taking it. Results go to `out` as "name: value" lines. Returns the exit
// code: 0, or 1 when the uninstall left anything behind.
int runUninstallBench(const UninstallBenchOptions &options, QTextStream &out, QTextStream &err);

} // namespace bench
