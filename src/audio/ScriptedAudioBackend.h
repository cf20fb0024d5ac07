#pragma once

#include "audio/AudioBackend.h"
#include "audio/AudioPlayer.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

// A backend for tests of the windows that play sound: it plays nothing, records what it was
// asked, and ends sounds when the script says so.
//
//     ScopedAudioBackend audio; // the shared player uses it until the end of the scope
//     audio->playingPolls = 2;  // isFinished is false twice after each play, then true
//     ... drive the window ...
//     EXPECT_EQ(audio->played(AudioChannel::Polled), QStringList{wordPath});
class ScriptedAudioBackend : public AudioBackend
{
public:
    // Whether the machine has an output device; without one nothing opens.
    bool outputDevice = true;
    // When true a file opens only when it decodes as sound (a real check of the file);
    // otherwise any existing non-empty file opens.
    bool decodeFiles = false;
    // Files that fail to open whatever they hold.
    QSet<QString> unplayable;
    // How many state queries answer "playing" after each play before the sound ends by itself;
    // negative: it plays until finish() or close.
    int playingPolls = 0;

    // Every request in order: "open MP3_Device <path>", "open failed Mp3 <path>",
    // "play MP3_Device", "close Mp3" (closing a closed player is not noted).
    QStringList log;
    // The files each player started, in order.
    QStringList played(AudioChannel channel) const;
    // The last playback level set (0 … 1).
    double volume = 1.0;

    // Ends the channel's sound now, as if it had played to its end.
    void finish(AudioChannel channel);

    bool hasOutputDevice() const override { return outputDevice; }
    bool open(AudioChannel channel, const QString &path) override;
    bool play(AudioChannel channel) override;
    PlayState state(AudioChannel channel) const override;
    void close(AudioChannel channel) override;
    void setVolume(double level) override;

private:
    struct Player
    {
        QString path;
        PlayState state = PlayState::Closed;
        int pollsLeft = 0;
        QStringList played;
    };
    Player &player(AudioChannel channel) { return m_players[std::size_t(channel)]; }
    const Player &player(AudioChannel channel) const { return m_players[std::size_t(channel)]; }

    mutable std::array<Player, 3> m_players;
};

// Puts a ScriptedAudioBackend behind AudioPlayer::shared() for its lifetime and gives the
// previous backend back afterwards.
class ScopedAudioBackend
{
public:
    ScopedAudioBackend();
    ~ScopedAudioBackend();
    ScopedAudioBackend(const ScopedAudioBackend &) = delete;
    ScopedAudioBackend &operator=(const ScopedAudioBackend &) = delete;

    ScriptedAudioBackend *operator->() const { return m_backend; }
    ScriptedAudioBackend &operator*() const { return *m_backend; }

private:
    ScriptedAudioBackend *m_backend; // owned by the shared player while the scope lasts
    std::unique_ptr<AudioBackend> m_previous;
};
