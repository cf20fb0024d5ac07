/*
 * Reads a sound either from a file through libsndfile or from synthesised speech samples, and
 * hands out interleaved 16-bit frames on demand. open chooses the mode. For a speech source it
 * only starts the synthesiser and sets mono at the synthesiser's rate. For a file it checks the
 * rate and channel count, then decodes the first 4096 frames into a primed buffer, which proves
 * the file holds sound. read drains the primed buffer before it asks decode for more, and
 * framesRead counts every frame returned.
 */
#include "audio/AudioDecoder.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace {

// Decoded at open: enough to prove the file is sound and to start playing without waiting.
constexpr qint64 PrimeFrames = 4096;
// Files with more channels than this are refused at open.
constexpr int MaxChannels = 8;

} // namespace

void AudioDecoder::Closer::operator()(sf_private_tag *file) const
{
    sf_close(file);
}

AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::open(const QString &path, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::unique_ptr<AudioDecoder>();
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file given"));
    if (SpeechRequest::isSource(path)) {
        const std::optional<SpeechRequest> request = SpeechRequest::fromSource(path);
        if (!request)
            return fail(QStringLiteral("nothing to speak"));
        std::unique_ptr<AudioDecoder> decoder(new AudioDecoder);
        decoder->m_speech = true;
        decoder->m_sampleRate = SpeechSynthesizer::SampleRate;
        decoder->m_channels = 1;
        decoder->m_spoken = SpeechSynthesizer::shared().speak(*request);
        return decoder;
    }

    SF_INFO info {};
    std::unique_ptr<AudioDecoder> decoder(new AudioDecoder);
    // On failure, sf_strerror with a null handle gives the reason the last open failed.
    decoder->m_file.reset(sf_open(QFile::encodeName(path).constData(), SFM_READ, &info));
    if (!decoder->m_file)
        return fail(QString::fromLocal8Bit(sf_strerror(nullptr)));
    if (info.samplerate <= 0 || info.channels <= 0 || info.channels > MaxChannels)
        return fail(QStringLiteral("unsupported sample rate or channel count"));
    decoder->m_sampleRate = info.samplerate;
    decoder->m_channels = info.channels;

    // The buffer holds PrimeFrames interleaved frames, so a stereo file needs 4096 × 2 = 8192
    // samples.
    decoder->m_primed.resize(std::size_t(PrimeFrames * info.channels));
    // A file shorter than 4096 frames is already marked ended here, so its later reads come only
    // from the primed buffer.
    decoder->m_primedFrames = decoder->decode(decoder->m_primed.data(), PrimeFrames);
    if (decoder->m_primedFrames == 0)
        return fail(QStringLiteral("the file holds no sound"));
    return decoder;
}

qint64 AudioDecoder::decode(qint16 *out, qint64 frames)
{
    if (m_ended || frames <= 0)
        return 0;
    const sf_count_t got = sf_readf_short(m_file.get(), out, frames);
    // A short read marks the end, so later calls return 0 without touching the file again.
    if (got < frames)
        m_ended = true;
    return got > 0 ? got : 0;
}

bool AudioDecoder::atEnd() const
{
    // Speech is at its end once every synthesised frame has been handed out; a file needs both its
    // decoding ended and its primed frames used up.
    if (m_speech)
        return m_framesRead >= m_spoken.get()->frames();
    return m_ended && m_primedFrames == m_primedUsed;
}

qint64 AudioDecoder::readSpoken(qint16 *out, qint64 frames)
{
    const std::vector<qint16> &samples = m_spoken.get()->samples;
    // Speech is mono, so samples equal frames; with 100 samples, 80 already read and 50 asked,
    // take is 20.
    const qint64 take = std::clamp<qint64>(qint64(samples.size()) - m_framesRead, 0, frames);
    if (take > 0)
        std::memcpy(out, samples.data() + m_framesRead, std::size_t(take) * sizeof(qint16));
    m_framesRead += take;
    return take;
}

qint64 AudioDecoder::read(qint16 *out, qint64 frames)
{
    if (m_speech)
        return readSpoken(out, std::max<qint64>(frames, 0));
    qint64 done = 0;
    if (m_primedUsed < m_primedFrames && frames > 0) {
        // With 4096 primed, 4000 used and 500 asked, 96 come from the buffer and the other 404
        // from decode below.
        const qint64 take = std::min(frames, m_primedFrames - m_primedUsed);
        std::memcpy(out, m_primed.data() + m_primedUsed * m_channels,
                    std::size_t(take * frameBytes()));
        m_primedUsed += take;
        done = take;
        if (m_primedUsed == m_primedFrames)
            std::vector<qint16>().swap(m_primed);
    }
    // The output offset is in samples, done × channels, so the decoded frames follow the primed
    // ones.
    done += decode(out + done * m_channels, frames - done);
    m_framesRead += done;
    return done;
}
