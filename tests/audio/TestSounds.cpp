/*
 * Writes and reads back real sound files with libsndfile so that audio tests can check what a
 * recorder produced. writeTone fills a mono buffer with a 440 Hz sine and writes it as 16-bit PCM
 * WAV or MPEG Layer III. decode reads any file libsndfile opens, in blocks, and reports its rate,
 * channels, the frames it actually decoded and the loudest sample. The two share no state.
 */
#include "audio/TestSounds.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace TestSounds {

void writeTone(const QString &path, double seconds, Format format, int sampleRate, double amplitude)
{
    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = format == Format::Mp3 ? SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III
                                        : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    // ASSERT in a void function returns from writeTone only; the calling test goes on after the
    // failure is recorded.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    if (format == Format::Mp3) {
        int mode = SF_BITRATE_MODE_CONSTANT;
        sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
        // Puts 128 on a linear scale running from 320 at 0 to 32 at 1: 192 / 288 ≈ 0.667.
        double level = (320.0 - 128.0) / (320.0 - 32.0);
        sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    }
    const qint64 frames = qint64(seconds * sampleRate);
    // Zero or negative durations give an empty buffer, so the loop never runs.
    std::vector<short> samples(std::size_t(frames > 0 ? frames : 0));
    for (qint64 i = 0; i < frames; ++i)
        samples[std::size_t(i)]
            = short(std::lround(amplitude * 32767 * std::sin(2 * M_PI * 440.0 * i / sampleRate)));
    EXPECT_EQ(sf_writef_short(file, samples.data(), frames), frames);
    EXPECT_EQ(sf_close(file), 0);
}

Decoded decode(const QString &path)
{
    Decoded decoded;
    SF_INFO info {};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return decoded;
    decoded.opened = true;
    decoded.sampleRate = info.samplerate;
    decoded.channels = info.channels;
    // Samples are interleaved, so 4096 frames need 4096 × channels shorts.
    std::vector<short> buffer(std::size_t(4096 * info.channels));
    sf_count_t got = 0;
    while ((got = sf_readf_short(file, buffer.data(), 4096)) > 0) {
        decoded.frames += got;
        for (sf_count_t i = 0; i < got * info.channels; ++i)
            decoded.peak = std::max(decoded.peak, std::abs(int(buffer[std::size_t(i)])) / 32768.0);
    }
    sf_close(file);
    return decoded;
}

} // namespace TestSounds
