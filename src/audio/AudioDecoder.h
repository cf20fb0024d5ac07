#pragma once

#include "audio/SpeechSynthesizer.h"

#include <QString>

#include <memory>
#include <vector>

struct sf_private_tag;

// A sound file read in pieces as 16-bit samples: MP3, WAV and whatever else libsndfile reads,
// recognised by content rather than by name. Decoding goes on only as far as it is asked, so a
// long file starts at once. A speech source (SpeechRequest::toSource) reads as the spoken
// word: opening it only asks the synthesiser, and the first read waits for its samples.
class AudioDecoder
{
public:
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    // Opens the file and decodes its first samples. Null when the file is missing, empty, not
    // sound, or holds no samples at all, or for a malformed speech source; `error` then says
    // why. A spoken word that turns out to hold no samples reads as an empty sound.
    static std::unique_ptr<AudioDecoder> open(const QString &path, QString *error = nullptr);

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    // Bytes of one frame (one sample of every channel).
    int frameBytes() const { return m_channels * int(sizeof(qint16)); }

    // Decodes up to `frames` frames, interleaved, into `out`. Returns the frames written; 0 at
    // the end of the sound (a truncated file ends where its data ends).
    qint64 read(qint16 *out, qint64 frames);
    bool atEnd() const;
    // Frames handed out so far.
    qint64 framesRead() const { return m_framesRead; }

private:
    struct Closer
    {
        void operator()(sf_private_tag *file) const;
    };

    AudioDecoder() = default;
    qint64 decode(qint16 *out, qint64 frames);
    qint64 readSpoken(qint16 *out, qint64 frames);

    // A spoken word instead of a file.
    bool m_speech = false;
    SpeechSynthesizer::Result m_spoken;

    std::unique_ptr<sf_private_tag, Closer> m_file;
    int m_sampleRate = 0;
    int m_channels = 0;
    bool m_ended = false;
    qint64 m_framesRead = 0;
    // The first samples, decoded when the file was opened.
    std::vector<qint16> m_primed;
    qint64 m_primedFrames = 0;
    qint64 m_primedUsed = 0;
};
