/*
 * Plays sounds on three channels through Qt Multimedia, with decoding and output on a dedicated
 * high-priority playback thread. Calls on the interface thread (open, play, close, setVolume) keep
 * the opened decoder and the channel's state, and post work to PlaybackWorker, which owns one
 * QAudioSink per channel and tops it up every 10 ms from the decoder. Shared, guarded by its
 * mutex, holds each channel's state, a generation counter and the start observer; play and close
 * bump the generation so that the worker's late report of a finished sound cannot end a newer one.
 * Each play needs an open before it.
 */
#include "audio/ui/QtAudioBackend.h"

#include "audio/AudioDecoder.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>

#include <atomic>
#include <vector>

// The players' states, read by the interface thread and ended by the playback thread. A sound
// is known by its generation, so the end of a sound that was already replaced changes nothing.
struct QtAudioBackend::Shared
{
    mutable QMutex mutex;
    std::array<PlayState, 3> states { PlayState::Closed, PlayState::Closed, PlayState::Closed };
    // Counters start at 0; play and close increment them under the mutex.
    std::array<quint64, 3> generations {};
    StartObserver startObserver;

    void ended(int channel, quint64 generation)
    {
        QMutexLocker lock(&mutex);
        // Only the current generation, and only while still Playing, turns to Stopped: once close
        // or a newer play has bumped the generation, the older sound's end is ignored.
        if (generations[channel] == generation && states[channel] == PlayState::Playing)
            states[channel] = PlayState::Stopped;
    }
};

namespace {

// How often the playback thread tops up the sinks.
constexpr int FeedIntervalMs = 10;
// A sound whose sink never reports that it ran dry ends this long after its last sample would.
constexpr qint64 EndGraceMs = 500;

} // namespace

// Lives on the playback thread: one sink per player, fed from its decoder.
class PlaybackWorker : public QObject
{
public:
    explicit PlaybackWorker(std::shared_ptr<QtAudioBackend::Shared> shared)
        : m_shared(std::move(shared))
    {
        // 10 ms keeps the sink fed; the timer runs only while some channel has a sound (see
        // feedAll).
        m_feedTimer.setInterval(FeedIntervalMs);
        connect(&m_feedTimer, &QTimer::timeout, this, &PlaybackWorker::feedAll);
    }

    void start(int channel, quint64 generation, std::shared_ptr<AudioDecoder> decoder,
               const QAudioDevice &device)
    {
        // A new sound on a channel replaces whatever that channel was playing.
        stop(channel);
        QAudioFormat format;
        format.setSampleRate(decoder->sampleRate());
        format.setChannelCount(decoder->channels());
        // Samples are handed over as 16-bit integers at the decoder's own rate and channel count.
        format.setSampleFormat(QAudioFormat::Int16);

        auto sound = std::make_unique<Sound>();
        sound->generation = generation;
        sound->decoder = std::move(decoder);
        sound->sink = std::make_unique<QAudioSink>(device, format);
        sound->sink->setVolume(linearVolume());
        // The device written to in push mode; feed treats a null device as a broken sink.
        sound->output = sound->sink->start();
        // Wall time since start, for the end-of-sound fallback in feed.
        sound->clock.start();
        m_sounds[channel] = std::move(sound);
        // Fed at once so playback does not wait for the first timer tick.
        feed(channel);
        if (!m_feedTimer.isActive())
            m_feedTimer.start();
    }

    void stop(int channel)
    {
        if (auto &sound = m_sounds[channel]) {
            // The sink is stopped before it is destroyed, together with the device it owns.
            sound->sink->stop();
            sound.reset();
        }
    }

    void setVolume(double level)
    {
        // Kept so that sinks started later get the same level.
        m_volume = level;
        for (auto &sound : m_sounds)
            if (sound)
                sound->sink->setVolume(linearVolume());
    }

    void shutdown()
    {
        // Called from the destructor, on this thread, before the thread quits.
        m_feedTimer.stop();
        for (int channel = 0; channel < int(m_sounds.size()); ++channel)
            stop(channel);
    }

private:
    struct Sound
    {
        quint64 generation = 0;
        std::shared_ptr<AudioDecoder> decoder;
        std::unique_ptr<QAudioSink> sink;
        QIODevice *output = nullptr; // owned by the sink
        QElapsedTimer clock;
        bool started = false;
    };

    // The mixer's levels follow the sound server's cubic scale; the sink scales linearly.
    double linearVolume() const
    {
        // A cubic level of 0.5, for example, becomes a linear gain of 0.125.
        return QAudio::convertVolume(m_volume, QAudio::CubicVolumeScale, QAudio::LinearVolumeScale);
    }

    void feedAll()
    {
        bool busy = false;
        for (int channel = 0; channel < int(m_sounds.size()); ++channel) {
            if (m_sounds[channel])
                feed(channel);
            // busy is tested after feed, which may have ended the sound; the timer stops once no
            // channel has a sound, and start restarts it.
            busy = busy || m_sounds[channel];
        }
        if (!busy)
            m_feedTimer.stop();
    }

    // Hands the sink as many samples as it has room for, and ends the sound once the sink has
    // played everything or cannot play at all.
    void feed(int channel)
    {
        Sound &sound = *m_sounds[channel];
        QAudioSink &sink = *sound.sink;
        // A sink that failed to open, hit a fatal error or was stopped can never drain, so it
        // counts as finished.
        const bool broken = !sound.output || sink.error() == QAudio::OpenError
            || sink.error() == QAudio::FatalError || sink.state() == QAudio::StoppedState;
        if (!broken && !sound.decoder->atEnd()) {
            const int frameBytes = sound.decoder->frameBytes();
            // Frames, not bytes, are asked for: with 4096 bytes free and a frameBytes of 4, 1024
            // frames are read, into 2048 samples for two channels.
            const qint64 frames = sink.bytesFree() / frameBytes;
            if (frames > 0) {
                m_buffer.resize(std::size_t(frames * sound.decoder->channels()));
                const qint64 got = sound.decoder->read(m_buffer.data(), frames);
                if (got > 0) {
                    sound.output->write(reinterpret_cast<const char *>(m_buffer.data()),
                                        got * frameBytes);
                    // The observer is told only once per sound, when its first samples reach the
                    // sink.
                    if (!sound.started) {
                        sound.started = true;
                        noteStart(channel);
                    }
                }
            }
            // While the decoder still has samples, the sound never ends here.
            return;
        }
        // For the fallback: 44100 frames at 22050 Hz are 2000 ms, so a sink that never goes idle
        // ends the sound 2500 ms after it started.
        const qint64 soundMs = sound.decoder->framesRead() * 1000 / sound.decoder->sampleRate();
        const bool drained = sink.state() == QAudio::IdleState;
        if (broken || drained || sound.clock.elapsed() > soundMs + EndGraceMs) {
            // Shared is told first, under its own generation check, and then the sink is dropped.
            m_shared->ended(channel, sound.generation);
            stop(channel);
        }
    }

    void noteStart(int channel)
    {
        StartObserver observer;
        {
            // The observer is copied under the lock and called outside it, so it can itself call
            // setStartObserver or state without deadlocking on the mutex.
            QMutexLocker lock(&m_shared->mutex);
            observer = m_shared->startObserver;
        }
        if (observer)
            observer(AudioChannel(channel));
    }

    using StartObserver = QtAudioBackend::StartObserver;

    std::shared_ptr<QtAudioBackend::Shared> m_shared;
    std::array<std::unique_ptr<Sound>, 3> m_sounds;
    std::vector<qint16> m_buffer;
    QTimer m_feedTimer { this }; // a child, so that it moves to the playback thread too
    double m_volume = 1.0;
};

QtAudioBackend::QtAudioBackend()
    : m_shared(std::make_shared<Shared>())
    , m_worker(std::make_unique<PlaybackWorker>(m_shared))
{
    m_thread.setObjectName(QStringLiteral("playback"));
    // From here on the worker and its timer child live on the playback thread, so every call into
    // them goes through a queued invocation.
    m_worker->moveToThread(&m_thread);
    m_thread.start(QThread::HighPriority);
}

QtAudioBackend::~QtAudioBackend()
{
    PlaybackWorker *worker = m_worker.get();
    // Blocking, so the sinks are stopped on their own thread before that thread quits; the worker
    // object itself is destroyed afterwards, with the members.
    QMetaObject::invokeMethod(
        worker, [worker] { worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool QtAudioBackend::hasOutputDevice() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool QtAudioBackend::open(AudioChannel channel, const QString &path)
{
    close(channel);
    // The channel is closed first, so a failed open leaves it Closed with nothing to play.
    if (!hasOutputDevice())
        return false;
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path);
    if (!decoder)
        return false;
    const int c = int(channel);
    m_opened[c] = std::move(decoder);
    QMutexLocker lock(&m_shared->mutex);
    // Stopped means opened and ready; play turns it to Playing.
    m_shared->states[c] = PlayState::Stopped;
    return true;
}

bool QtAudioBackend::play(AudioChannel channel)
{
    const int c = int(channel);
    // Each open allows one play, because play moves the decoder away.
    if (!m_opened[c])
        return false;
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_shared->mutex);
        generation = ++m_shared->generations[c];
        // The state is Playing before the worker starts, so state() reports Playing right away.
        m_shared->states[c] = PlayState::Playing;
    }
    // A shared_ptr because the queued lambda must be copyable; the default output device is the
    // one current at the moment of play.
    std::shared_ptr<AudioDecoder> decoder(std::move(m_opened[c]));
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    PlaybackWorker *worker = m_worker.get();
    QMetaObject::invokeMethod(
        worker,
        [worker, c, generation, decoder, device] { worker->start(c, generation, decoder, device); },
        Qt::QueuedConnection);
    return true;
}

PlayState QtAudioBackend::state(AudioChannel channel) const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->states[int(channel)];
}

void QtAudioBackend::close(AudioChannel channel)
{
    const int c = int(channel);
    m_opened[c].reset();
    {
        QMutexLocker lock(&m_shared->mutex);
        // An already closed channel posts nothing to the worker.
        if (m_shared->states[c] == PlayState::Closed)
            return;
        m_shared->states[c] = PlayState::Closed;
        // The bump makes any pending end of the old sound a no-op.
        ++m_shared->generations[c];
    }
    PlaybackWorker *worker = m_worker.get();
    QMetaObject::invokeMethod(
        worker, [worker, c] { worker->stop(c); }, Qt::QueuedConnection);
}

void QtAudioBackend::setVolume(double level)
{
    PlaybackWorker *worker = m_worker.get();
    // Applied later, on the playback thread, to every live sink.
    QMetaObject::invokeMethod(
        worker, [worker, level] { worker->setVolume(level); }, Qt::QueuedConnection);
}

void QtAudioBackend::setStartObserver(StartObserver observer)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->startObserver = std::move(observer);
}
