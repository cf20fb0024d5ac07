/*
 * Times how long the quick player takes to start a sound. It writes a one-second tone to an MP3 in
 * a temporary folder and hands QuickStartTimer a list that repeats that path, to play through an
 * AudioPlayer on the timer's backend. It then sorts the collected milliseconds and prints the
 * device, minimum, median, 95th percentile and maximum. It returns 1 before any timing when a step
 * fails.
 */
#include "AudioBench.h"

#include "BenchSupport.h"
#include "QuickStartTimer.h"
#include "audio/AudioPlayer.h"
#include "audio/RecordingFile.h"
#include "audio/ui/QtAudioBackend.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace bench {

namespace {

constexpr int Plays = 50;
constexpr int SampleRate = 22050;

// A one-second 440 Hz tone as a constant-bitrate MP3, like the program's word audio.
bool writeTone(const QString &path, QTextStream &err)
{
    QString why;
    std::unique_ptr<RecordingFile> file = RecordingFile::create(path, SampleRate, &why);
    std::vector<qint16> samples(SampleRate);
    for (int i = 0; i < SampleRate; ++i)
        samples[std::size_t(i)]
            = qint16(std::lround(16000 * std::sin(2 * M_PI * 440 * i / SampleRate)));
    // The checks short-circuit: write runs only on a created file, and commit only after every
    // sample was written.
    if (!file || !file->write(samples.data(), SampleRate) || !file->commit(&why)) {
        err << "cannot write the test sound: " << why << Qt::endl;
        return false;
    }
    return true;
}

// The value below which the given share of the sorted values lie.
double percentile(const std::vector<double> &sorted, double share)
{
    const std::size_t rank = std::size_t(std::ceil(share * double(sorted.size())));
    // The rank is clamped to 1..size and turned into an index: with 50 values, share 0.5 gives
    // rank 25 (index 24) and 0.95 gives ceil(47.5) = 48 (index 47).
    return sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
}

} // namespace

int runAudioBench(QTextStream &out, QTextStream &err)
{
    if (QMediaDevices::audioOutputs().isEmpty()) {
        err << "no sound output device; start a server with scripts/pulse-test-server.sh"
            << Qt::endl;
        return 1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one-second.mp3"));
    if (!dir.isValid() || !writeTone(path, err))
        return 1;

    QuickStartTimer timer;
    AudioPlayer player(timer.backend());
    std::vector<double> ms;
    // Plays + 1 copies of the same path; whatever the timer records lands in ms.
    if (!timer.time(player, QStringList(Plays + 1, path), ms, err))
        return 1;

    // Sorting makes front and back the minimum and maximum and lets percentile index directly.
    std::sort(ms.begin(), ms.end());
    out << "output device: " << QMediaDevices::defaultAudioOutput().description() << Qt::endl;
    out << "plays: " << Plays << " of a 1 s MP3 (22,050 Hz mono, 128 kbit/s)" << Qt::endl;
    out << "quick_latency_ms_min: " << twoDecimals(ms.front()) << Qt::endl;
    out << "quick_latency_ms_p50: " << twoDecimals(percentile(ms, 0.5)) << Qt::endl;
    out << "quick_latency_ms_p95: " << twoDecimals(percentile(ms, 0.95)) << Qt::endl;
    out << "quick_latency_ms_max: " << twoDecimals(ms.back()) << Qt::endl;
    return 0;
}

} // namespace bench
