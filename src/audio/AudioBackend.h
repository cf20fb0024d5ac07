#pragma once

#include <QString>

#include <functional>
#include <memory>

// The players behind AudioPlayer. There are three independent ones, each holding at most one
// sound: the polled player (MP3_Device) whose end windows poll for, the quick player (Mp3) that
// nobody waits for, and the notice player for short system sounds such as the mixer's ding.
enum class AudioChannel { Polled, Quick, Notice };

// What a player is doing: nothing open, a sound open but not (or no longer) playing, playing.
enum class PlayState { Closed, Stopped, Playing };

// Where the sound goes: the system's output device, nowhere (no device), or a script in tests.
// All calls come from the interface thread; playback itself must not depend on that thread
// running, since the test engine blocks it for the pause after a feedback sound.
class AudioBackend
{
public:
    virtual ~AudioBackend();

    // Whether the system has at least one audio output device.
    virtual bool hasOutputDevice() const = 0;

    // Opens the file on the channel, closing what was open there first; returns once the file
    // is ready to play. False when there is no device or the file is missing, empty or not
    // audio; the channel is then closed.
    virtual bool open(AudioChannel channel, const QString &path) = 0;
    // Starts the open sound and returns at once. False when nothing is open.
    virtual bool play(AudioChannel channel) = 0;
    virtual PlayState state(AudioChannel channel) const = 0;
    // Stops and closes the channel's sound; nothing happens when none is open.
    virtual void close(AudioChannel channel) = 0;

    // The loudness of the program's own playback, 0 (silent) to 1 (full), on the same scale as
    // the system mixer's levels. Applies to the sounds playing now and to later ones.
    virtual void setVolume(double level) = 0;
};

// The backend of a machine without an output device: nothing opens, nothing plays.
class NullAudioBackend : public AudioBackend
{
public:
    bool hasOutputDevice() const override { return false; }
    bool open(AudioChannel, const QString &) override { return false; }
    bool play(AudioChannel) override { return false; }
    PlayState state(AudioChannel) const override { return PlayState::Closed; }
    void close(AudioChannel) override { }
    void setVolume(double) override { }
};

// A backend made at its first use: before that nothing plays, so nothing is closed or asked for
// its state, and the playback level is kept for it. The program's start does not wait for the
// system's sound service this way.
class DeferredAudioBackend : public AudioBackend
{
public:
    explicit DeferredAudioBackend(std::function<std::unique_ptr<AudioBackend>()> make);
    ~DeferredAudioBackend() override;

    bool made() const { return m_backend != nullptr; }

    bool hasOutputDevice() const override;
    bool open(AudioChannel channel, const QString &path) override;
    bool play(AudioChannel channel) override;
    PlayState state(AudioChannel channel) const override;
    void close(AudioChannel channel) override;
    void setVolume(double level) override;

private:
    AudioBackend &backend() const;

    std::function<std::unique_ptr<AudioBackend>()> m_make;
    mutable std::unique_ptr<AudioBackend> m_backend;
    double m_volume = 1.0;
};

// The names the players go by in logs: "MP3_Device", "Mp3", "Notice".
QString channelName(AudioChannel channel);
