#pragma once

#include "audio/AudioBackend.h"

#include <QThread>

#include <array>
#include <functional>
#include <memory>

class AudioDecoder;
class PlaybackWorker;

// The system's audio output: files are decoded with libsndfile and played through QAudioSink on
// the default output device. The sinks live on a playback thread of their own that decodes a
// little at a time as the sink takes it, so a sound starts at once, a long file is never
// decoded ahead, and sound goes on while the interface thread is busy or waiting.
class QtAudioBackend : public AudioBackend
{
public:
    QtAudioBackend();
    ~QtAudioBackend() override;

    bool hasOutputDevice() const override;
    bool open(AudioChannel channel, const QString &path) override;
    bool play(AudioChannel channel) override;
    PlayState state(AudioChannel channel) const override;
    void close(AudioChannel channel) override;
    void setVolume(double level) override;

    // Called on the playback thread when the first samples of a sound are handed to the output.
    using StartObserver = std::function<void(AudioChannel)>;
    void setStartObserver(StartObserver observer);

    struct Shared;

private:
    std::array<std::unique_ptr<AudioDecoder>, 3> m_opened; // opened, not yet playing
    std::shared_ptr<Shared> m_shared;
    QThread m_thread;
    std::unique_ptr<PlaybackWorker> m_worker;
};
