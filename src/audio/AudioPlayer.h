#pragma once

#include "audio/AudioBackend.h"

#include <QString>

#include <memory>

struct Session;

// The one module through which windows play audio. It drives two independent players: the
// polled player (MP3_Device), whose end a window learns by calling isFinished from a timer, and
// the quick player (Mp3), which nobody waits for. stopAll stops both. A third player plays short
// notices (the mixer's ding) without interrupting one that is already sounding.
//
// The program has one shared player, AudioPlayer::shared(); its backend is the system's output
// (SystemAudio in the audio windows library) or, in tests, a ScriptedAudioBackend.
//
//     AudioPlayer &audio = AudioPlayer::shared();
//     if (audio.playPolled(path) == AudioPlayer::Played::NoFile)
//         dialogs.warning("Play Word", "No audio found for this word");
//     ... on each timer tick: if (audio.isFinished()) { audio.stopAll(); next(); }
class AudioPlayer
{
public:
    enum class Played {
        Started, // the sound is playing
        NoFile, // empty path or no file there: nothing was done, the caller tells the learner
        Failed, // the file could not be opened or played (not sound, no device)
    };

    // A player over a backend that has no output device.
    AudioPlayer();
    explicit AudioPlayer(std::unique_ptr<AudioBackend> backend);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer &) = delete;
    AudioPlayer &operator=(const AudioPlayer &) = delete;

    // The program's player.
    static AudioPlayer &shared();

    // Replaces the backend (stopping everything first) and returns the previous one.
    std::unique_ptr<AudioBackend> setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend &backend() const { return *m_backend; }

    // The form of a path handed to the players: the path itself when it exists, else ""; a
    // speech source as it is.
    static QString toShortPath(const QString &path);

    // Stops and closes both the polled and the quick player.
    void stopAll();

    // A path may also be a speech source (SpeechRequest::toSource, WordVoice): the word is
    // spoken by the synthetic voice, from memory.

    // Polled style: stops all sound, then opens and starts the file on the polled player.
    Played playPolled(const QString &path);
    // True when the polled player is not playing: its sound ended, failed, or none is open.
    bool isFinished() const;

    // Quick style: ends the quick player's previous sound and starts this one; nothing waits.
    // `typed` is the style of the test windows and feedback sounds ("type mpegvideo"); the
    // file's content decides how it is decoded, so both styles play the same files.
    Played playQuick(const QString &path, bool typed = true);

    // Plays a short notice unless a notice is still sounding; other players go on.
    Played playNotice(const QString &path);

    // Plays the feedback sound chosen for `eventKey` ("correct", "incorrect", "endofround",
    // "endofsession"). Nothing for an empty or "none" setting; a missing file is written to the
    // error log (code 26). Whether sounds are on at all is the caller's question.
    void playFeedbackSound(const Session &session, const QString &eventKey);

    // True when the system has at least one audio output device.
    bool hasSoundDevice() const;

    // The loudness of the program's own sounds, 0 … PlaybackLevelMax (full, the start value).
    static constexpr quint32 PlaybackLevelMax = 65536;
    quint32 playbackLevel() const { return m_playbackLevel; }
    // Clamped to 0 … PlaybackLevelMax; applies at once, also to sounds playing now.
    void setPlaybackLevel(quint32 level);

private:
    Played start(AudioChannel channel, const QString &path);

    std::unique_ptr<AudioBackend> m_backend;
    quint32 m_playbackLevel = PlaybackLevelMax;
};
