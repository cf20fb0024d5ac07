/*
 * Routes all playback through one replaceable AudioBackend; a missing or null backend becomes a
 * NullAudioBackend. start is the common path: it checks for a valid speech source or an existing
 * file, then opens and plays on the channel. On any failure it closes the channel, so no half-open
 * sound stays behind. playPolled and playQuick clear their channels first, while playNotice leaves
 * a sounding notice alone. The playback level is kept here and handed to each backend as a 0…1
 * volume.
 */
#include "audio/AudioPlayer.h"

#include "audio/FeedbackSounds.h"
#include "audio/SpeechSynthesizer.h"
#include "core/util/ErrorLog.h"
#include "core/util/FileUtils.h"

#include <QFileInfo>

#include <algorithm>

AudioPlayer::AudioPlayer()
    : AudioPlayer(std::make_unique<NullAudioBackend>())
{ }

AudioPlayer::AudioPlayer(std::unique_ptr<AudioBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<NullAudioBackend>())
{ }

AudioPlayer::~AudioPlayer()
{
    // The notice channel is closed separately because stopAll leaves notices running.
    m_backend->close(AudioChannel::Notice);
    stopAll();
}

AudioPlayer &AudioPlayer::shared()
{
    static AudioPlayer player;
    return player;
}

std::unique_ptr<AudioBackend> AudioPlayer::setBackend(std::unique_ptr<AudioBackend> backend)
{
    m_backend->close(AudioChannel::Notice);
    stopAll();
    // After the swap, the old backend, with its channels closed, goes back to the caller.
    std::swap(m_backend, backend);
    if (!m_backend)
        m_backend = std::make_unique<NullAudioBackend>();
    // The new backend takes the current level; 32768 becomes a volume of 0.5.
    m_backend->setVolume(double(m_playbackLevel) / PlaybackLevelMax);
    return backend;
}

QString AudioPlayer::toShortPath(const QString &path)
{
    if (SpeechRequest::isSource(path))
        return path; // a spoken word has no file
    return FileUtils::shortPath(path);
}

void AudioPlayer::stopAll()
{
    m_backend->close(AudioChannel::Polled);
    m_backend->close(AudioChannel::Quick);
}

AudioPlayer::Played AudioPlayer::start(AudioChannel channel, const QString &path)
{
    if (SpeechRequest::isSource(path)) {
        // A malformed speech source counts as NoFile, like a missing file.
        if (!SpeechRequest::fromSource(path)) {
            m_backend->close(channel);
            return Played::NoFile;
        }
        if (!m_backend->open(channel, path) || !m_backend->play(channel)) {
            m_backend->close(channel);
            return Played::Failed;
        }
        return Played::Started;
    }
    const QString shortPath = toShortPath(path);
    // An empty short path is treated as no file.
    if (shortPath.isEmpty() || !QFileInfo(shortPath).isFile()) {
        m_backend->close(channel);
        return Played::NoFile;
    }
    if (!m_backend->open(channel, shortPath) || !m_backend->play(channel)) {
        m_backend->close(channel);
        return Played::Failed;
    }
    return Played::Started;
}

AudioPlayer::Played AudioPlayer::playPolled(const QString &path)
{
    // The check comes before stopAll, so a missing file leaves the current sound playing.
    if (!SpeechRequest::isSource(path) && (path.isEmpty() || !QFileInfo(path).isFile()))
        return Played::NoFile;
    stopAll();
    return start(AudioChannel::Polled, path);
}

bool AudioPlayer::isFinished() const
{
    // A closed or failed channel also counts as finished, so a polling window never waits on a
    // sound that did not start.
    return m_backend->state(AudioChannel::Polled) != PlayState::Playing;
}

AudioPlayer::Played AudioPlayer::playQuick(const QString &path, bool typed)
{
    Q_UNUSED(typed)
    m_backend->close(AudioChannel::Quick);
    return start(AudioChannel::Quick, path);
}

AudioPlayer::Played AudioPlayer::playNotice(const QString &path)
{
    // A notice already playing reports Started and is not restarted.
    if (m_backend->state(AudioChannel::Notice) == PlayState::Playing)
        return Played::Started;
    return start(AudioChannel::Notice, path);
}

void AudioPlayer::playFeedbackSound(const Session &session, const QString &eventKey)
{
    const FeedbackSounds::Choice choice = FeedbackSounds::find(session, eventKey);
    if (choice.none)
        return;
    if (!choice.found) {
        logError(session, 26,
                 QStringLiteral("Sound file ") + choice.path + QStringLiteral(" not found"));
        return;
    }
    playQuick(choice.path, true);
}

bool AudioPlayer::hasSoundDevice() const
{
    return m_backend->hasOutputDevice();
}

void AudioPlayer::setPlaybackLevel(quint32 level)
{
    // Clamping keeps the volume within 0…1; 70000 becomes 65536, a volume of 1.0.
    m_playbackLevel = std::min(level, PlaybackLevelMax);
    m_backend->setVolume(double(m_playbackLevel) / PlaybackLevelMax);
}
