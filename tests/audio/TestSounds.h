#pragma once

#include <QString>

// Real sound files for the audio tests, written and read back with libsndfile.
namespace TestSounds {

enum class Format { Mp3, Wav };

// A mono tone of `seconds` at `amplitude` (0 … 1 of full scale; 0 gives silence). MP3 files
// are MPEG Layer III at a constant 128 kbit/s. Fails the running test when it cannot write.
void writeTone(const QString &path, double seconds, Format format = Format::Mp3,
               int sampleRate = 22050, double amplitude = 0.5);

struct Decoded
{
    bool opened = false;
    int sampleRate = 0;
    int channels = 0;
    qint64 frames = 0; // decoded, not as the header claims
    double peak = 0; // 0 … 1
};

// Decodes the whole file.
Decoded decode(const QString &path);

} // namespace TestSounds
