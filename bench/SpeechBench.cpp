/*
 * Compares the synthetic voice with recorded MP3 files in two measurements. It first checks that
 * the synthesiser, a Spanish and an English voice, an output device and a temporary folder are all
 * present, and returns 1 at the first one missing. Next it hands QuickStartTimer two lists of
 * sounds, a stock MP3 repeated and spoken requests of numbered sample words, and collects the
 * delay of each play. It then records 500 word pairs as MP3 files and builds the practice MP3 once
 * from those files and once from spoken requests, in alternating rounds, keeping the faster time
 * of each. The synthesiser's cache is cleared before each timed phase, so every spoken clip is
 * made while the clock runs.
 */
#include "SpeechBench.h"

#include "BenchSupport.h"
#include "QuickStartTimer.h"
#include "audio/AudioPlayer.h"
#include "audio/PracticeMp3Builder.h"
#include "audio/RecordingFile.h"
#include "audio/SpeechSynthesizer.h"
#include "audio/WordVoice.h"
#include "audio/ui/QtAudioBackend.h"

#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace bench {

namespace {

// The loop that fills the play lists runs from 0 to Plays inclusive, so each list holds Plays + 1
// entries.
constexpr int Plays = 50;
constexpr int Words = 500;
constexpr int Gap = 2; // seconds, the practice MP3's default pause
constexpr int Rounds = 2;

// Sorts its own copy. With an odd count it takes the middle value; with an even count it takes the
// mean of the two middle values, so {1, 2, 3, 4} gives 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Word `n` of a long list made from the sample words: the same word with a number after it
// is another text, so nothing comes from the synthesiser's memory.
QString sampleText(int n, bool secondary)
{
    // n % count picks the sample word and n / count + 1 is the number after it, so n = count + 3
    // gives the fourth sample word followed by " 2".
    const int count = int(std::size(SampleWords));
    const SampleWord &word = SampleWords[n % count];
    return QString::fromUtf8(secondary ? word.secondary : word.primary) + QLatin1Char(' ')
        + QString::number(n / count + 1);
}

SpeechRequest requestFor(const QString &voice, const QString &text)
{
    SpeechRequest request;
    request.voice = voice;
    request.text = text;
    return request;
}

// Each later step runs only when the one before it succeeded: the file is written only once it
// exists, and committed only once the write succeeded. Any failure reports the path to err and
// returns false.
bool writeRecording(const QString &path, const SpokenWord &spoken, QTextStream &err)
{
    QString why;
    std::unique_ptr<RecordingFile> file
        = RecordingFile::create(path, SpeechSynthesizer::SampleRate, &why);
    if (!file || !file->write(spoken.samples.data(), spoken.frames()) || !file->commit(&why)) {
        err << "cannot write " << path << ": " << why << Qt::endl;
        return false;
    }
    return true;
}

// The practice MP3's sequence: each word's first clip, the pause, its second clip, a second.
QList<PracticeMp3::Item> sequence(const QStringList &firstClips, const QStringList &secondClips)
{
    // Each index adds four items, so 500 words give 2000 items. secondClips must hold at least as
    // many entries as firstClips.
    QList<PracticeMp3::Item> items;
    for (int n = 0; n < firstClips.size(); ++n)
        items << PracticeMp3::Item::clip(firstClips.at(n)) << PracticeMp3::Item::silence(Gap)
              << PracticeMp3::Item::clip(secondClips.at(n)) << PracticeMp3::Item::silence(1);
    return items;
}

} // namespace

int runSpeechBench(QTextStream &out, QTextStream &err)
{
    SpeechSynthesizer &synthesizer = SpeechSynthesizer::shared();
    if (!synthesizer.available()) {
        err << "eSpeak NG or its voice data is not installed" << Qt::endl;
        return 1;
    }
    const QList<SpeechVoice> voices = synthesizer.voices();
    const QString spanish = WordVoice::defaultVoice(QStringLiteral("Spanish"), voices);
    const QString english = WordVoice::defaultVoice(QStringLiteral("English"), voices);
    if (spanish.isEmpty() || english.isEmpty()) {
        err << "no Spanish or English voice" << Qt::endl;
        return 1;
    }
    if (QMediaDevices::audioOutputs().isEmpty()) {
        err << "no sound output device; start a server with scripts/pulse-test-server.sh"
            << Qt::endl;
        return 1;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        err << "no temporary folder" << Qt::endl;
        return 1;
    }

    // ---- first samples
    const QString stock = dir.filePath(QStringLiteral("stock.mp3"));
    // One phrase is recorded once, and every stock play reads that same file.
    if (!writeRecording(stock,
                        *synthesizer.speak(requestFor(spanish, QStringLiteral("la manzana"))).get(),
                        err))
        return 1;
    QStringList spokenSounds;
    QStringList stockSounds;
    for (int play = 0; play <= Plays; ++play) {
        // The numbers from 10000 upwards keep these texts apart from the words 0 to 499 of the
        // practice MP3.
        spokenSounds << requestFor(spanish, sampleText(play + 10000, false)).toSource();
        stockSounds << stock;
    }
    // Clearing after the stock phrase has been spoken means no spoken play finds its text already
    // made.
    synthesizer.clearCache();

    QuickStartTimer timer;
    AudioPlayer player(timer.backend());
    std::vector<double> stockMs;
    std::vector<double> speechMs;
    // The spoken plays are timed only after the stock plays succeeded, and in that order.
    if (!timer.time(player, stockSounds, stockMs, err)
        || !timer.time(player, spokenSounds, speechMs, err))
        return 1;

    // ---- practice MP3 of 500 words, recorded and spoken
    QStringList recordedFirst;
    QStringList recordedSecond;
    QStringList spokenFirst;
    QStringList spokenSecond;
    // The p and s files below are written into this folder.
    QDir().mkpath(dir.filePath(QStringLiteral("audio")));
    for (int n = 0; n < Words; ++n) {
        const SpeechRequest first = requestFor(english, sampleText(n, true));
        const SpeechRequest second = requestFor(spanish, sampleText(n, false));
        spokenFirst << first.toSource();
        spokenSecond << second.toSource();
        recordedFirst << dir.filePath(QStringLiteral("audio/p%1.mp3").arg(n));
        recordedSecond << dir.filePath(QStringLiteral("audio/s%1.mp3").arg(n));
        // Each word is spoken here only to make its recorded clip. The spoken lists keep the
        // request sources, so the spoken build has to synthesise them again.
        if (!writeRecording(recordedFirst.last(), *synthesizer.speak(first).get(), err)
            || !writeRecording(recordedSecond.last(), *synthesizer.speak(second).get(), err))
            return 1;
    }

    // Returns the build time in milliseconds, or -1 when the outcome is not Done. The frame count
    // is written out in either case.
    const auto build = [&](const QStringList &firstClips, const QStringList &secondClips,
                           const QString &name, qint64 *frames) {
        PracticeMp3::Request request;
        request.items = sequence(firstClips, secondClips);
        request.folder = dir.path();
        request.baseName = name;
        synthesizer.clearCache(); // every word is spoken within the build
        QElapsedTimer timer;
        timer.start();
        const PracticeMp3::Result result = PracticeMp3::build(request);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        *frames = result.frames;
        return result.outcome == PracticeMp3::Outcome::Done ? ms : -1.0;
    };
    // The best of two rounds each, taken in turn, so that a busy machine weighs on both alike.
    qint64 recordedFrames = 0;
    qint64 spokenFrames = 0;
    // Starting at the largest double lets the first successful round's time become the minimum.
    double recordedMs = std::numeric_limits<double>::max();
    double spokenMs = std::numeric_limits<double>::max();
    for (int round = 0; round < Rounds; ++round) {
        const double recorded
            = build(recordedFirst, recordedSecond, QStringLiteral("recorded"), &recordedFrames);
        const double spoken
            = build(spokenFirst, spokenSecond, QStringLiteral("spoken"), &spokenFrames);
        // A failed build makes its result -1, and the loop stops at once, so -1 survives to the
        // check below.
        recordedMs = recorded < 0 ? -1 : std::min(recordedMs, recorded);
        spokenMs = spoken < 0 ? -1 : std::min(spokenMs, spoken);
        if (recordedMs < 0 || spokenMs < 0)
            break;
    }
    if (recordedMs < 0 || spokenMs < 0) {
        err << "a practice MP3 could not be made" << Qt::endl;
        return 1;
    }

    out << "output device: " << QMediaDevices::defaultAudioOutput().description() << Qt::endl;
    out << "plays: " << Plays << " of words never spoken before, " << Plays
        << " of a stock MP3 (22,050 Hz mono, 128 kbit/s)" << Qt::endl;
    out << "speech_first_sample_ms: " << twoDecimals(median(speechMs)) << Qt::endl;
    out << "speech_first_sample_ms_max: "
        << twoDecimals(*std::max_element(speechMs.begin(), speechMs.end())) << Qt::endl;
    out << "stock_first_sample_ms: " << twoDecimals(median(stockMs)) << Qt::endl;
    // Dividing the frames by PracticeMp3::SampleRate turns the length of each MP3 into seconds of
    // sound.
    out << "practice MP3 of " << Words << " words: recorded " << oneDecimal(recordedMs) << " ms ("
        << oneDecimal(double(recordedFrames) / PracticeMp3::SampleRate) << " s of sound), spoken "
        << oneDecimal(spokenMs) << " ms ("
        << oneDecimal(double(spokenFrames) / PracticeMp3::SampleRate) << " s of sound)" << Qt::endl;
    // A value above 1 means the MP3 built from spoken clips took longer than the one built from
    // recorded files.
    out << "speech_mp3_ratio: " << twoDecimals(spokenMs / recordedMs) << Qt::endl;
    return 0;
}

} // namespace bench
