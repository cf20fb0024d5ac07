/*
 * Builds a practice MP3 from generated tone clips and times it against a reference made with
 * libsndfile and the lame command, then measures the build's memory growth and how fast a cancel
 * stops it. writeClip makes two clips per word, and runMp3Bench lines them up as PracticeMp3 items
 * with a silence after each clip. That one item list drives the timed build, the reference and a
 * second build that is cancelled on another thread. All files live in a QTemporaryDir that is
 * removed when runMp3Bench returns.
 */
#include "Mp3Bench.h"

#include "BenchSupport.h"
#include "audio/PracticeMp3Builder.h"
#include "audio/RecordingFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace bench {

namespace {

// The clips and the reference WAV use the builder's own sample rate.
constexpr int Rate = PracticeMp3::SampleRate;
// Length of the silence item after each primary clip; each secondary clip is followed by a silence
// of 1.
constexpr int Gap = 2;

// A clip of `seconds`: a tone whose pitch varies with `n`, so no two clips are alike.
bool writeClip(const QString &path, double seconds, int n, QTextStream &err)
{
    // The tone is computed even when create failed; the combined check then reports it, with
    // create's reason in `why`.
    QString why;
    std::unique_ptr<RecordingFile> file = RecordingFile::create(path, Rate, &why);
    const qint64 frames = qint64(seconds * Rate);
    std::vector<qint16> samples(std::size_t(frames > 0 ? frames : 0));
    // The pitch is 220 Hz plus 11 Hz per step of n modulo 40: n = 3 gives 253 Hz, and n = 41
    // repeats n = 1. The amplitude 12000 stays inside the 16-bit range.
    const double pitch = 220.0 + (n % 40) * 11.0;
    for (qint64 i = 0; i < frames; ++i)
        samples[std::size_t(i)]
            = qint16(std::lround(12000 * std::sin(2 * M_PI * pitch * double(i) / Rate)));
    if (!file || !file->write(samples.data(), frames) || !file->commit(&why)) {
        err << "cannot write " << path << ": " << why << Qt::endl;
        return false;
    }
    return true;
}

// The reference: decode every clip into one WAV with the same silences, then lame.
bool reference(const QList<PracticeMp3::Item> &items, const QString &folder, QTextStream &err)
{
    const QString wav = folder + QStringLiteral("/reference.wav");
    SF_INFO info {};
    info.samplerate = Rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *out = sf_open(QFile::encodeName(wav).constData(), SFM_WRITE, &info);
    if (!out)
        return false;
    // A silence item is written as zero frames in chunks of at most 8192. The buffer is zeroed
    // first because earlier clip reads left samples in it.
    std::vector<short> buffer(8192);
    for (const PracticeMp3::Item &item : items) {
        if (item.isSilence()) {
            std::fill(buffer.begin(), buffer.end(), 0);
            for (qint64 left = item.silenceFrames; left > 0;) {
                const qint64 step = std::min<qint64>(left, qint64(buffer.size()));
                sf_writef_short(out, buffer.data(), step);
                left -= step;
            }
            continue;
        }
        SF_INFO clipInfo {};
        SNDFILE *clip = sf_open(QFile::encodeName(item.clipPath).constData(), SFM_READ, &clipInfo);
        if (!clip) {
            sf_close(out);
            return false;
        }
        sf_count_t got = 0;
        // libsndfile converts each clip to 16-bit frames, which are appended to the WAV in
        // buffer-sized pieces.
        while ((got = sf_readf_short(clip, buffer.data(), sf_count_t(buffer.size()))) > 0)
            sf_writef_short(out, buffer.data(), got);
        sf_close(clip);
    }
    sf_close(out);
    // QProcess::execute blocks until lame exits and returns its exit code, or a negative value if
    // lame could not start or crashed; anything but 0 fails the reference. The arguments ask for
    // 128 kbit/s constant bitrate in mono.
    const int code = QProcess::execute(QStringLiteral("lame"),
                                       { QStringLiteral("--quiet"), QStringLiteral("-b"),
                                         QStringLiteral("128"), QStringLiteral("--cbr"),
                                         QStringLiteral("-m"), QStringLiteral("m"), wav,
                                         folder + QStringLiteral("/reference.mp3") });
    if (code != 0)
        err << "lame failed: " << code << Qt::endl;
    return code == 0;
}

} // namespace

int runMp3Bench(const Mp3BenchOptions &options, QTextStream &out, QTextStream &err)
{
    // Without lame the bench returns 2 before writing any clip.
    if (QStandardPaths::findExecutable(QStringLiteral("lame")).isEmpty()) {
        err << "lame is not installed" << Qt::endl;
        return 2;
    }
    QTemporaryDir dir;
    const QString clips = dir.filePath(QStringLiteral("clips"));
    const QString built = dir.filePath(QStringLiteral("built"));
    const QString referenceFolder = dir.filePath(QStringLiteral("reference"));
    for (const QString &folder : { clips, built, referenceFolder })
        QDir().mkpath(folder);

    QList<PracticeMp3::Item> items;
    QStringList clipPaths;
    for (int n = 1; n <= options.words; ++n) {
        for (const char side : { 'p', 's' }) {
            // For word 1 this gives clips/p1.mp3 and clips/s1.mp3.
            const QString path = clips + QStringLiteral("/%1%2.mp3").arg(QLatin1Char(side)).arg(n);
            // Clip lengths run from 0.6 s to 1.2 s in 13 steps. For n = 1 the primary clip gets 7
            // → 0.95 s and the secondary gets 10 → 1.1 s.
            const double seconds = 0.6 + 0.6 * double((n * 7 + (side == 's' ? 3 : 0)) % 13) / 12;
            if (!writeClip(path, seconds, n, err))
                return 1;
            clipPaths << path;
            items << PracticeMp3::Item::clip(path)
                  << PracticeMp3::Item::silence(side == 'p' ? Gap : 1);
        }
    }
    out << "words: " << options.words << ", clips: " << clipPaths.size() << Qt::endl;

    // The join the window used to do: every clip's bytes read into one buffer.
    const double joinMs = onceMs([&] {
        // This only reads; the joined buffer is discarded when the lambda ends.
        QByteArray joined;
        for (const QString &path : clipPaths) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                joined += file.readAll();
        }
    });

    // VmRSS and VmHWM come in kB from the process status, hence the factor 1024. The growth
    // printed is the peak after the build minus the resident size before it, floored at zero.
    const qint64 before = statusKb("VmRSS") * 1024;
    resetPeak();
    PracticeMp3::Result result;
    const double builderMs = onceMs([&] {
        result = PracticeMp3::build({ items, built, QStringLiteral("Food"), 1 });
    });
    const qint64 peak = statusKb("VmHWM") * 1024;
    if (result.outcome != PracticeMp3::Outcome::Done) {
        err << "the build failed: " << result.detail << Qt::endl;
        return 1;
    }

    bool referenceOk = false;
    const double referenceMs
        = onceMs([&] { referenceOk = reference(items, referenceFolder, err); });
    if (!referenceOk)
        return 1;

    // Cancel: a second build is told to stop after one second of work.
    std::atomic_bool cancel = false;
    QElapsedTimer cancelTimer;
    PracticeMp3::Result cancelled;
    // The worker alone writes `cancelled`, and the join makes the result visible here. cancelMs
    // runs from setting the flag to the worker's end. A build that ends within the one-second
    // sleep is printed as "finished first".
    std::thread worker([&] {
        cancelled = PracticeMp3::build({ items, built, QStringLiteral("Cancelled"), 1 }, &cancel);
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    cancelTimer.start();
    cancel = true;
    worker.join();
    const double cancelMs = double(cancelTimer.nsecsElapsed()) / 1e6;

    out << "builder_ms: " << oneDecimal(builderMs) << Qt::endl;
    out << "reference_ms (libsndfile to WAV + lame): " << oneDecimal(referenceMs) << Qt::endl;
    out << "ratio: " << twoDecimals(builderMs / referenceMs) << Qt::endl;
    out << "join_read_ms (reading the clips' bytes): " << oneDecimal(joinMs) << Qt::endl;
    out << "peak_memory_growth_mb: " << oneDecimal(double(std::max<qint64>(0, peak - before)) / 1e6)
        << Qt::endl;
    out << "cancel_ms: " << oneDecimal(cancelMs) << " ("
        << (cancelled.outcome == PracticeMp3::Outcome::Cancelled ? "cancelled" : "finished first")
        << ")" << Qt::endl;
    // The size of the build's first output file. With no file, value(0) gives an empty path and a
    // size of 0.
    out << "file_mb: " << oneDecimal(double(QFileInfo(result.files.value(0)).size()) / 1e6)
        << Qt::endl;
    return 0;
}

} // namespace bench
