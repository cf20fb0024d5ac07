/*
 * Writes mono 16-bit samples through libsndfile as constant-bitrate MP3 into a hidden ".part" file
 * beside the target. create() opens the encoder, write() appends while counting frames and
 * tracking the peak, and commit() closes, reads the file back and only then renames it. A failed
 * write is kept in m_failure, so later writes refuse and commit fails. The destructor and every
 * failing commit remove the temporary file.
 */
#include "audio/RecordingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// libsndfile's compression level for MPEG Layer III runs from 320 kbit/s (0) to 32 (1).
constexpr double Level128kbits = (320.0 - 128.0) / (320.0 - 32.0);

} // namespace

void RecordingFile::Closer::operator()(sf_private_tag *file) const
{
    sf_close(file);
}

RecordingFile::~RecordingFile()
{
    // Dropping an uncommitted recording, including one whose writing failed, removes its temporary
    // file.
    if (!m_committed)
        discard();
}

std::unique_ptr<RecordingFile> RecordingFile::create(const QString &path, int sampleRate,
                                                     QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::unique_ptr<RecordingFile>();
    };
    if (sampleRate <= 0)
        return fail(QStringLiteral("unsupported sample rate"));
    const QFileInfo target(path);
    if (target.fileName().isEmpty())
        return fail(QStringLiteral("no file name given"));
    if (!QDir().mkpath(target.absolutePath()))
        return fail(QStringLiteral("the folder %1 cannot be created")
                        .arg(QDir::toNativeSeparators(target.absolutePath())));

    std::unique_ptr<RecordingFile> recording(new RecordingFile);
    recording->m_path = target.absoluteFilePath();
    recording->m_sampleRate = sampleRate;
    // The temporary name is ".<name>.<8 hex digits>.part" in the target's own folder, so the final
    // rename never crosses folders.
    recording->m_temporaryPath = target.absolutePath() + QStringLiteral("/.") + target.fileName()
        + QStringLiteral(".%1.part")
              .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));

    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    recording->m_file.reset(
        sf_open(QFile::encodeName(recording->m_temporaryPath).constData(), SFM_WRITE, &info));
    if (!recording->m_file) {
        // With a null handle libsndfile reports the last failed open; any half-made file is
        // removed before returning.
        const QString why = QString::fromLocal8Bit(sf_strerror(nullptr));
        QFile::remove(recording->m_temporaryPath);
        return fail(why);
    }
    int mode = SF_BITRATE_MODE_CONSTANT;
    sf_command(recording->m_file.get(), SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    // (320 − 128) / (320 − 32) = 192 / 288 ≈ 0.667, the point on libsndfile's 0…1 scale that gives
    // 128 kbit/s.
    double level = Level128kbits;
    sf_command(recording->m_file.get(), SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    return recording;
}

bool RecordingFile::write(const qint16 *samples, qint64 frames)
{
    if (!m_file || !m_failure.isEmpty())
        return false;
    if (frames <= 0)
        return true;
    for (qint64 i = 0; i < frames; ++i) {
        // Dividing by 32768 maps the loudest negative sample, −32768, to exactly 1.0.
        const double level = std::abs(int(samples[i])) / 32768.0;
        if (level > m_peak)
            m_peak = level;
    }
    const sf_count_t written = sf_writef_short(m_file.get(), samples, frames);
    // A short count or a pending library error marks the recording failed for good.
    if (written != frames || sf_error(m_file.get()) != SF_ERR_NO_ERROR) {
        m_failure = QString::fromLocal8Bit(sf_strerror(m_file.get()));
        return false;
    }
    m_frames += frames;
    return true;
}

bool RecordingFile::commit(QString *error)
{
    auto fail = [&](const QString &why) {
        discard();
        if (error)
            *error = why;
        return false;
    };
    // A second commit after success returns true and does nothing.
    if (m_committed)
        return true;
    if (!m_file)
        return fail(QStringLiteral("the recording is closed"));
    // Catches an encoder error raised without any failing write, before the file is closed.
    if (m_failure.isEmpty() && sf_error(m_file.get()) != SF_ERR_NO_ERROR)
        m_failure = QString::fromLocal8Bit(sf_strerror(m_file.get()));
    if (!m_failure.isEmpty())
        return fail(m_failure);
    m_file.reset(); // flushes the encoder and writes the header

    // The close itself may fail to write the last frames: the file must read back whole.
    if (m_frames > 0) {
        SF_INFO info {};
        std::unique_ptr<sf_private_tag, Closer> check(
            sf_open(QFile::encodeName(m_temporaryPath).constData(), SFM_READ, &info));
        if (!check || info.frames < m_frames)
            return fail(QStringLiteral("the recording could not be written completely"));
    }
    // The rename replaces whatever is at the final path; if it fails, the temporary file is still
    // discarded.
    if (std::rename(QFile::encodeName(m_temporaryPath).constData(),
                    QFile::encodeName(m_path).constData())
        != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    m_committed = true;
    return true;
}

double RecordingFile::measure() const
{
    // With SilenceFloor = 1/512 ≈ 0.00195, a peak of 0.001 measures 0 while 0.01 measures 0.01.
    return m_peak < SilenceFloor ? 0.0 : m_peak;
}

void RecordingFile::discard()
{
    m_file.reset();
    if (!m_temporaryPath.isEmpty())
        QFile::remove(m_temporaryPath);
}
