/*
 * DeferredAudioBackend creates its real backend only when it is first needed. hasOutputDevice,
 * open and play create it through backend(), while state, close and setVolume use only one that
 * already exists. The volume is remembered, so a backend made later starts at the last level set.
 */
#include "audio/AudioBackend.h"

AudioBackend::~AudioBackend() = default;

DeferredAudioBackend::DeferredAudioBackend(std::function<std::unique_ptr<AudioBackend>()> make)
    : m_make(std::move(make))
{ }

DeferredAudioBackend::~DeferredAudioBackend() = default;

AudioBackend &DeferredAudioBackend::backend() const
{
    if (!m_backend) {
        // When the factory is empty or returns null, a NullAudioBackend is used, so backend()
        // always has an object to return. The backend is made only once, and later calls reuse it.
        m_backend = m_make ? m_make() : nullptr;
        if (!m_backend)
            m_backend = std::make_unique<NullAudioBackend>();
        // A newly made backend receives the volume stored before it existed.
        m_backend->setVolume(m_volume);
    }
    return *m_backend;
}

bool DeferredAudioBackend::hasOutputDevice() const
{
    return backend().hasOutputDevice();
}

bool DeferredAudioBackend::open(AudioChannel channel, const QString &path)
{
    return backend().open(channel, path);
}

bool DeferredAudioBackend::play(AudioChannel channel)
{
    return backend().play(channel);
}

PlayState DeferredAudioBackend::state(AudioChannel channel) const
{
    // Asking for the state does not create a backend; before one exists every channel reports
    // Closed.
    return m_backend ? m_backend->state(channel) : PlayState::Closed;
}

void DeferredAudioBackend::close(AudioChannel channel)
{
    // Closing does nothing when no backend exists yet.
    if (m_backend)
        m_backend->close(channel);
}

void DeferredAudioBackend::setVolume(double level)
{
    // The level is stored even without a backend, for backend() to apply later.
    m_volume = level;
    if (m_backend)
        m_backend->setVolume(level);
}

QString channelName(AudioChannel channel)
{
    switch (channel) {
    case AudioChannel::Polled:
        return QStringLiteral("MP3_Device");
    case AudioChannel::Quick:
        return QStringLiteral("Mp3");
    case AudioChannel::Notice:
        // Notice breaks out of the switch to the name below, and so does any value outside the
        // enum.
        break;
    }
    return QStringLiteral("Notice");
}
