#pragma once

class QTextStream;

namespace bench {

// Plays a one-second MP3 50 times with the quick player against the system's default output
// (the test sound server's null output) and times each play from the playQuick call to the
// moment its first samples are handed to the output. Prints the median and 95th percentile as
// "quick_latency_ms_p50: <x>" and "quick_latency_ms_p95: <x>". Returns 0, or 1 when there is no
// output device or a sound did not start.
int runAudioBench(QTextStream &out, QTextStream &err);

} // namespace bench
