/*
 * Fakes the audio backend for tests with one Player record per channel. Each record goes Closed →
 * Stopped on open and Stopped → Playing on play. It falls back to Stopped when its poll budget
 * runs out or finish() is called. Requests are appended to log as text. ScopedAudioBackend swaps
 * an instance into the shared player for one scope.
 */
#include "audio/ScriptedAudioBackend.h"

#include "audio/AudioDecoder.h"

#include <QFileInfo>

QStringList ScriptedAudioBackend::played(AudioChannel channel) const
{
    return player(channel).played;
}

void ScriptedAudioBackend::finish(AudioChannel channel)
{
    Player &p = player(channel);
    if (p.state == PlayState::Playing)
        p.state = PlayState::Stopped;
}

bool ScriptedAudioBackend::open(AudioChannel channel, const QString &path)
{
    // Opening always closes the channel first, so reopening an open channel logs "close" before
    // "open".
    close(channel);
    const QFileInfo file(path);
    // A speech source counts as present without any file on disk.
    const bool exists = SpeechRequest::isSource(path) || (file.isFile() && file.size() > 0);
    const bool opens = outputDevice && !unplayable.contains(path) && exists
        && (!decodeFiles || AudioDecoder::open(path));
    if (!opens) {
        log << QStringLiteral("open failed %1 %2").arg(channelName(channel), path);
        return false;
    }
    log << QStringLiteral("open %1 %2").arg(channelName(channel), path);
    Player &p = player(channel);
    p.path = path;
    p.state = PlayState::Stopped;
    return true;
}

bool ScriptedAudioBackend::play(AudioChannel channel)
{
    Player &p = player(channel);
    if (p.state == PlayState::Closed)
        return false;
    log << QStringLiteral("play %1").arg(channelName(channel));
    p.state = PlayState::Playing;
    p.pollsLeft = playingPolls;
    p.played << p.path;
    return true;
}

PlayState ScriptedAudioBackend::state(AudioChannel channel) const
{
    Player &p = m_players[std::size_t(channel)];
    // With playingPolls = 2, two queries answer Playing (pollsLeft 2→1→0) and the third turns
    // Stopped. A negative budget never counts down. The mutable array lets this const query
    // advance the state.
    if (p.state == PlayState::Playing && p.pollsLeft >= 0) {
        if (p.pollsLeft == 0)
            p.state = PlayState::Stopped;
        else
            --p.pollsLeft;
    }
    return p.state;
}

void ScriptedAudioBackend::close(AudioChannel channel)
{
    Player &p = player(channel);
    if (p.state == PlayState::Closed)
        return;
    log << QStringLiteral("close %1").arg(channelName(channel));
    p.state = PlayState::Closed;
    p.path.clear();
}

void ScriptedAudioBackend::setVolume(double level)
{
    volume = level;
}

ScopedAudioBackend::ScopedAudioBackend()
{
    auto backend = std::make_unique<ScriptedAudioBackend>();
    // The raw pointer is taken before ownership moves into the shared player.
    m_backend = backend.get();
    m_previous = AudioPlayer::shared().setBackend(std::move(backend));
}

ScopedAudioBackend::~ScopedAudioBackend()
{
    AudioPlayer::shared().setBackend(std::move(m_previous));
}
