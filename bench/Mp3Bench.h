#pragma once

class QTextStream;

namespace bench {

struct Mp3BenchOptions
{
    int words = 500;
};

// Builds a practice MP3 from a category of `words` words with two real clips each (0.6 to 1.2
// seconds, 44,100 Hz mono MP3), a 2-second pause and one copy, and times it against the
// reference: the same clips decoded by libsndfile into one WAV with the same silences, encoded
// by `lame --quiet -b 128 --cbr -m m`. Prints both times, their ratio, the time to read the
// clips' bytes alone (joining them byte for byte), the builder's peak memory growth and how
// long a cancel takes to stop a build. Returns 0, 1 when a build failed, 2 without lame.
int runMp3Bench(const Mp3BenchOptions &options, QTextStream &out, QTextStream &err);

} // namespace bench
