#pragma once

class QTextStream;

namespace bench {

// The synthetic voice against recordings. On the system's default output (the test sound
// server's null output) it times, from the playQuick call to the moment the first samples are
// handed to the output, 50 plays of words never spoken before against 50 plays of a stock MP3,
// and prints the medians as "speech_first_sample_ms" and "stock_first_sample_ms". It then makes
// the practice MP3 of 500 imported words (every clip spoken) and of the same 500 words recorded
// as MP3 files, with the same pauses, and prints the time of each and their quotient as
// "speech_mp3_ratio". Returns 0, or 1 when there is no output device, no voice or a sound did
// not start.
int runSpeechBench(QTextStream &out, QTextStream &err);

} // namespace bench
