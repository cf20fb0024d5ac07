#pragma once

#include <QString>

class QTextStream;

namespace bench {

struct StartupBenchOptions
{
    // Folder of the installation: one made by make-demo (a program folder with ads/ada.dbf
    // under it, writable or read-only as an unpacked package's) or any other folder, in which a
    // small installation is prepared.
    QString root;
    // Each start is timed this many times and the fastest counts.
    int rounds = 5;
};

// Times the start of the real glossarion program, copied into the installation's program
// folder (a read-only installation's own program is timed there), for a prepared learner whose
// default language loads at once (data folder, settings and timekeeping table in place, no tips),
// from the process start until the main window is shown and laid out; against the start of a bare
// Qt window on the same platform plugin (offscreen), until its first picture is drawn. Prints
// "startup_ratio: <x>" among its figures, and the program's time against more references: the bare
// window reporting before it is drawn, a window that draws one line of text, and that window
// loading every shared library the program loads. Returns the exit code: 0, or 1 when a program did
// not reach its window.
int runStartupBench(const StartupBenchOptions &options, QTextStream &out, QTextStream &err);

} // namespace bench
