#pragma once

#include <QString>

class QTextStream;

namespace bench {

struct DrillsBenchOptions
{
    int pairs = 2000; // word pairs in the drill
    QString folder; // empty: a temporary folder removed at the end
    int rounds = 3; // the fastest of these runs counts
};

// Prints a drill of `pairs` word pairs to PDF as the drills window does (the word report) and
// times it against a bare QPainter writing the same title and lines into a PDF. Needs a
// QGuiApplication. Returns 0, or 1 when a PDF was not written.
int runDrillsBench(const DrillsBenchOptions &options, QTextStream &out, QTextStream &err);

} // namespace bench
