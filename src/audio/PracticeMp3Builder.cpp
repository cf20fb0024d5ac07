#include "audio/PracticeMp3Builder.h"

#include "audio/AudioDecoder.h"
#include "audio/RecordingFile.h"
#include "audio/SpeechSynthesizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <samplerate.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace PracticeMp3 {

namespace {

// Frames decoded, mixed and written in one step: small enough to notice a cancel at once.
constexpr qint64 Chunk = 8192;
// How many items ahead spoken clips are asked for.
constexpr int SpeakAhead = 8;

struct SrcCloser
{
    void operator()(SRC_STATE *state) const { src_delete(state); }
};

bool cancelled(const std::atomic_bool *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// The samples of one build on their way to the encoder.
class Sink
{
public:
    Sink(RecordingFile &file, Result &result)
        : m_file(file)
        , m_result(result)
    { }

    bool write(const qint16 *samples, qint64 frames)
    {
        if (frames <= 0)
            return true;
        if (!m_file.write(samples, frames)) {
            QString why;
            m_file.commit(&why); // fails and gives the reason of the failed write
            m_result.outcome = Outcome::WriteFailed;
            m_result.detail = why;
            return false;
        }
        return true;
    }

    bool silence(qint64 frames)
    {
        const std::vector<qint16> zeros(std::size_t(std::min(frames, Chunk)), 0);
        for (qint64 done = 0; done < frames;) {
            const qint64 step = std::min(frames - done, Chunk);
            if (!write(zeros.data(), step))
                return false;
            done += step;
        }
        return true;
    }

private:
    RecordingFile &m_file;
    Result &m_result;
};

// Decodes the clip at `path` into `sink` as 44,100 Hz mono. False with the result filled in when
// the clip cannot be read, the write fails or the build is cancelled.
bool appendClip(const QString &path, Sink &sink, const std::atomic_bool *cancel, Result &result)
{
    QString why;
    const std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path, &why);
    if (!decoder) {
        result.outcome = Outcome::ClipFailed;
        result.clipPath = path;
        result.detail = why;
        return false;
    }
    const int channels = decoder->channels();
    const bool resample = decoder->sampleRate() != SampleRate;
    const double ratio = double(SampleRate) / decoder->sampleRate();

    std::unique_ptr<SRC_STATE, SrcCloser> converter;
    if (resample) {
        int error = 0;
        converter.reset(src_new(SRC_SINC_FASTEST, 1, &error));
        if (!converter) {
            result.outcome = Outcome::ClipFailed;
            result.clipPath = path;
            result.detail = QString::fromLatin1(src_strerror(error));
            return false;
        }
    }

    std::vector<qint16> decoded(static_cast<std::size_t>(Chunk * channels));
    std::vector<qint16> mono(static_cast<std::size_t>(Chunk));
    std::vector<float> input(static_cast<std::size_t>(Chunk));
    std::vector<float> output(static_cast<std::size_t>(Chunk));
    std::vector<qint16> converted(static_cast<std::size_t>(Chunk));

    for (;;) {
        if (cancelled(cancel)) {
            result.outcome = Outcome::Cancelled;
            return false;
        }
        const qint64 got = decoder->read(decoded.data(), Chunk);
        for (qint64 i = 0; i < got; ++i) {
            int sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += decoded[std::size_t(i * channels + c)];
            mono[std::size_t(i)] = qint16(sum / channels);
        }
        if (!resample) {
            if (got == 0)
                return true;
            if (!sink.write(mono.data(), got))
                return false;
            continue;
        }

        const bool last = got == 0;
        src_short_to_float_array(mono.data(), input.data(), int(got));
        long used = 0;
        for (;;) {
            SRC_DATA data {};
            data.data_in = input.data() + used;
            data.input_frames = long(got) - used;
            data.data_out = output.data();
            data.output_frames = long(output.size());
            data.end_of_input = last ? 1 : 0;
            data.src_ratio = ratio;
            if (const int error = src_process(converter.get(), &data); error != 0) {
                result.outcome = Outcome::ClipFailed;
                result.clipPath = path;
                result.detail = QString::fromLatin1(src_strerror(error));
                return false;
            }
            used += data.input_frames_used;
            src_float_to_short_array(output.data(), converted.data(), int(data.output_frames_gen));
            if (!sink.write(converted.data(), data.output_frames_gen))
                return false;
            // Until the input is used up; at the end, until the converter has given its last.
            if (used >= long(got) && (!last || data.output_frames_gen == 0))
                break;
        }
        if (last)
            return true;
    }
}

QString hiddenTemporary(const QString &folder, const QString &name,
                        const QString &ending = QStringLiteral("new"))
{
    return folder + QStringLiteral("/.") + name
        + QStringLiteral(".%1.").arg(QRandomGenerator::global()->generate(), 8, 16,
                                     QLatin1Char('0'))
        + ending;
}

void removeAll(const QStringList &paths)
{
    for (const QString &path : paths)
        QFile::remove(path);
}

bool renamed(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Puts `temporaries` in place as `targets`, all or none. The files the targets held are first
// moved aside under hidden names; when any rename fails, the new files go and the old ones are
// put back. False with `error` set then.
bool putInPlace(const QString &folder, const QStringList &temporaries, const QStringList &targets,
                QString *error)
{
    struct Aside
    {
        QString target;
        QString backup;
    };
    QList<Aside> aside;
    qsizetype placed = 0;
    const auto undo = [&] {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        for (qsizetype n = 0; n < placed; ++n)
            QFile::remove(targets.at(n));
        for (const Aside &file : aside)
            renamed(file.backup, file.target);
        return false;
    };
    for (const QString &target : targets) {
        const QFileInfo info(target);
        if (!info.exists() && !info.isSymLink())
            continue;
        if (info.isDir() && !info.isSymLink())
            continue; // a folder is never moved; the rename onto it fails below
        const Aside file { target,
                           hiddenTemporary(folder, info.fileName(), QStringLiteral("old")) };
        if (!renamed(file.target, file.backup))
            return undo();
        aside << file;
    }
    for (; placed < targets.size(); ++placed)
        if (!renamed(temporaries.at(placed), targets.at(placed)))
            return undo();
    for (const Aside &file : aside)
        QFile::remove(file.backup);
    return true;
}

} // namespace

QString fileBaseName(const QString &displayName)
{
    QString name = displayName;
    for (QChar &c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    if (name.isEmpty() || name == QLatin1String("."))
        return QStringLiteral("_");
    if (name == QLatin1String(".."))
        return QStringLiteral("__");
    return name;
}

QStringList fileNames(const QString &baseName, int copies)
{
    if (copies <= 1)
        return { baseName + QStringLiteral(".mp3") };
    QStringList names;
    for (int n = 1; n <= copies; ++n)
        names << baseName + QString::number(n) + QStringLiteral(".mp3");
    return names;
}

Result build(const Request &request, const std::atomic_bool *cancel, const Progress &progress)
{
    Result result;
    const QString folder = QDir(request.folder).absolutePath();
    const QStringList names = fileNames(request.baseName, request.copies);
    if (!QFileInfo(folder).isDir()) {
        result.outcome = Outcome::WriteFailed;
        result.detail
            = QStringLiteral("the folder %1 does not exist").arg(QDir::toNativeSeparators(folder));
        return result;
    }

    // The first copy is encoded under a hidden name; RecordingFile removes its own temporary
    // file on every failure.
    QStringList temporaries { hiddenTemporary(folder, names.first()) };
    QString why;
    std::unique_ptr<RecordingFile> file
        = RecordingFile::create(temporaries.first(), SampleRate, &why);
    if (!file) {
        result.outcome = Outcome::WriteFailed;
        result.detail = why;
        return result;
    }
    Sink sink(*file, result);
    const int total = int(request.items.size());
    // Spoken clips are asked for a few items ahead, so that the synthesiser's thread speaks the
    // next words while this one encodes; the results are held until their clip is written.
    std::deque<SpeechSynthesizer::Result> spokenAhead;
    int askedUpTo = 0;
    for (int i = 0; i < total; ++i) {
        for (; askedUpTo < total && askedUpTo <= i + SpeakAhead; ++askedUpTo) {
            if (const auto spoken = SpeechRequest::fromSource(request.items.at(askedUpTo).clipPath))
                spokenAhead.push_back(SpeechSynthesizer::shared().speak(*spoken));
        }
        while (spokenAhead.size() > std::size_t(2 * SpeakAhead))
            spokenAhead.pop_front();
        const Item &item = request.items.at(i);
        if (cancelled(cancel)) {
            result.outcome = Outcome::Cancelled;
            return result;
        }
        const bool ok = item.isSilence() ? sink.silence(item.silenceFrames)
                                         : appendClip(item.clipPath, sink, cancel, result);
        if (!ok) {
            if (result.outcome == Outcome::ClipFailed)
                result.failedItem = i;
            return result;
        } // the recording file is dropped with its temporary file
        if (progress)
            progress(i + 1, total);
    }
    result.frames = file->frames();
    if (!file->commit(&why)) {
        result.outcome = Outcome::WriteFailed;
        result.detail = why;
        return result;
    }

    // Every further copy is made whole under a hidden name before any final name is touched.
    auto fail = [&](Outcome outcome, const QString &detail) {
        removeAll(temporaries);
        result.outcome = outcome;
        result.detail = detail;
        result.frames = 0;
        return result;
    };
    const qint64 size = QFileInfo(temporaries.first()).size();
    for (int n = 1; n < names.size(); ++n) {
        if (cancelled(cancel))
            return fail(Outcome::Cancelled, QString());
        const QString copy = hiddenTemporary(folder, names.at(n));
        QFile source(temporaries.first());
        if (!source.copy(copy) || QFileInfo(copy).size() != size) {
            QFile::remove(copy);
            return fail(Outcome::WriteFailed, source.errorString());
        }
        temporaries << copy;
    }
    if (cancelled(cancel))
        return fail(Outcome::Cancelled, QString());

    QStringList targets;
    for (const QString &name : names)
        targets << folder + QLatin1Char('/') + name;
    QString error;
    if (!putInPlace(folder, temporaries, targets, &error))
        return fail(Outcome::WriteFailed, error);
    result.files = targets;
    return result;
}

} // namespace PracticeMp3
