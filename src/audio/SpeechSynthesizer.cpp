/*
 * Turns speech requests into samples with espeak-ng on one worker thread and keeps the results in
 * a size-limited cache. A request travels as a "speech:" source string, which fromSource parses
 * back. speak() uses that string as cache key, returns a shared future at once and posts the
 * synthesis to the worker's FIFO queue. The worker loads the library before its first task and
 * terminates it after its last, so every library call runs on that thread. The cache mutex guards
 * the entries, the recency list and the byte total, which the worker's task updates when a word is
 * done.
 */
#include "audio/SpeechSynthesizer.h"

#include <espeak-ng/speak_lib.h>

#include <QHash>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace {

const QString SourcePrefix = QStringLiteral("speech:");
const QChar Colon = QLatin1Char(':');

// Receives the samples of one espeak_Synth call; the word being spoken comes as user data.
int collectSamples(short *wave, int count, espeak_EVENT *events)
{
    // The user data is the SpokenWord's sample vector passed to espeak_Synth; calls without
    // samples or without that pointer add nothing.
    if (wave && count > 0 && events && events->user_data) {
        auto *samples = static_cast<std::vector<qint16> *>(events->user_data);
        samples->insert(samples->end(), wave, wave + count);
    }
    return 0; // go on
}

} // namespace

// ---- the request as a sound source

QString SpeechRequest::toSource() const
{
    // The layout is "speech:<voice>:<rate>:<pitch>:<text>", e.g. "speech:en:175:50:hello".
    return SourcePrefix + voice + Colon + QString::number(rate) + Colon + QString::number(pitch)
        + Colon + text;
}

bool SpeechRequest::isSource(const QString &source)
{
    return source.startsWith(SourcePrefix);
}

std::optional<SpeechRequest> SpeechRequest::fromSource(const QString &source)
{
    if (!isSource(source))
        return std::nullopt;
    const QString rest = source.mid(SourcePrefix.size());
    const qsizetype voiceEnd = rest.indexOf(Colon);
    // Only the first three colons split fields, so the text may contain colons but the voice may
    // not: "speech:en:175:50:a:b" gives voice "en", rate 175, pitch 50, text "a:b".
    const qsizetype rateEnd = voiceEnd < 0 ? -1 : rest.indexOf(Colon, voiceEnd + 1);
    const qsizetype pitchEnd = rateEnd < 0 ? -1 : rest.indexOf(Colon, rateEnd + 1);
    if (pitchEnd < 0)
        return std::nullopt;
    SpeechRequest request;
    request.voice = rest.left(voiceEnd);
    bool rateOk = false;
    bool pitchOk = false;
    request.rate = rest.mid(voiceEnd + 1, rateEnd - voiceEnd - 1).toInt(&rateOk);
    request.pitch = rest.mid(rateEnd + 1, pitchEnd - rateEnd - 1).toInt(&pitchOk);
    request.text = rest.mid(pitchEnd + 1);
    // A blank voice or text, a non-number, a rate outside MinRate…MaxRate or a pitch outside 0…100
    // rejects the whole source.
    if (request.voice.isEmpty() || request.text.trimmed().isEmpty() || !rateOk || !pitchOk
        || request.rate < MinRate || request.rate > MaxRate || request.pitch < 0
        || request.pitch > 100)
        return std::nullopt;
    return request;
}

double SpokenWord::seconds() const
{
    return double(samples.size()) / SpeechSynthesizer::SampleRate;
}

// ---- the thread that owns the library

class SpeechSynthesizer::Worker
{
public:
    Worker()
        : m_thread([this] { run(); })
    { }

    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        // run() exits only once the queue is empty, so tasks posted before destruction still run
        // and keep their promises before join returns.
        m_wake.notify_all();
        m_thread.join();
    }

    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_all();
    }

    // Runs on the worker thread only.
    bool loaded() const { return m_loaded; }
    const QList<SpeechVoice> &voiceList() const { return m_voices; }

    std::shared_ptr<const SpokenWord> synthesise(const SpeechRequest &request)
    {
        auto spoken = std::make_shared<SpokenWord>();
        if (!m_loaded)
            return spoken;
        if (request.voice != m_voice) {
            // The remembered voice is cleared first, so a failed switch is retried on the next
            // request instead of being taken as current.
            m_voice.clear();
            if (espeak_SetVoiceByName(request.voice.toUtf8().constData()) != EE_OK) {
                spoken->voiceFound = false;
                return spoken;
            }
            m_voice = request.voice;
        }
        espeak_SetParameter(espeakRATE, request.rate, 0);
        espeak_SetParameter(espeakPITCH, request.pitch, 0);
        // Plain UTF-8 text: no markup and no phoneme codes are read from a word.
        const QByteArray text = request.text.left(SpeechRequest::MaxTextLength).toUtf8();
        espeak_Synth(text.constData(), std::size_t(text.size()) + 1, 0, POS_CHARACTER, 0,
                     espeakCHARS_UTF8, nullptr, &spoken->samples);
        return spoken;
    }

private:
    void load()
    {
        const int rate
            = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        // espeak_Initialize gives the output sample rate. Any value other than SampleRate leaves
        // the library unloaded, terminated first if it had started. Every later synthesis then
        // returns an empty word.
        if (rate != SampleRate) {
            if (rate > 0)
                espeak_Terminate();
            return;
        }
        espeak_SetSynthCallback(collectSamples);
        m_loaded = true;
        if (const espeak_VOICE **list = espeak_ListVoices(nullptr)) {
            for (; *list; ++list) {
                const espeak_VOICE &voice = **list;
                SpeechVoice entry;
                entry.name = QString::fromUtf8(voice.name).trimmed();
                entry.identifier = QString::fromUtf8(voice.identifier);
                // languages: a priority byte, a name, a NUL, … , and a final NUL.
                for (const char *language = voice.languages; language && *language;) {
                    // Each entry skips its priority byte, reads the NUL-terminated name and steps
                    // past that NUL; an empty name ends the list.
                    const char *name = language + 1;
                    entry.languages << QString::fromUtf8(name);
                    language = name + std::strlen(name) + 1;
                }
                m_voices << entry;
            }
        }
    }

    void run()
    {
        load();
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
                if (m_tasks.empty())
                    break;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
        if (m_loaded)
            espeak_Terminate();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    // The worker thread's own.
    bool m_loaded = false;
    QList<SpeechVoice> m_voices;
    QString m_voice;
    std::thread m_thread; // last: it starts once everything above is ready
};

// ---- spoken words kept in memory

struct SpeechSynthesizer::Cache
{
    struct Entry
    {
        Result result;
        quint64 id = 0;
        qint64 bytes = 0; // 0 until spoken
        std::list<QString>::iterator use;
    };

    mutable std::mutex mutex;
    QHash<QString, Entry> entries;
    std::list<QString> uses; // most recent first
    qint64 bytes = 0;
    qint64 limit = DefaultCacheBytes;
    quint64 nextId = 1;

    // Drops the least recently used spoken words until the rest fit; words still being
    // spoken stay. Called with the mutex held.
    void trim()
    {
        // Walks from the least recently used end. With limit 1000 and bytes 1500, dropping a
        // 600-byte entry leaves 900 and stops. Pending entries (bytes 0) are skipped and stay.
        for (auto it = uses.end(); bytes > limit && it != uses.begin();) {
            --it;
            const auto found = entries.find(*it);
            if (found->bytes == 0)
                continue;
            bytes -= found->bytes;
            entries.erase(found);
            it = uses.erase(it);
        }
    }
};

SpeechSynthesizer::SpeechSynthesizer()
    : m_worker(std::make_unique<Worker>())
    , m_cache(std::make_unique<Cache>())
{ }

SpeechSynthesizer::~SpeechSynthesizer() = default;

SpeechSynthesizer &SpeechSynthesizer::shared()
{
    static SpeechSynthesizer synthesizer;
    return synthesizer;
}

bool SpeechSynthesizer::available()
{
    std::promise<bool> answer;
    std::future<bool> loaded = answer.get_future();
    Worker *worker = m_worker.get();
    // The answer is queued behind load() and every earlier task, so it reflects the finished
    // initialisation; the caller blocks until the worker reaches it.
    worker->post([worker, &answer] { answer.set_value(worker->loaded()); });
    return loaded.get();
}

QList<SpeechVoice> SpeechSynthesizer::voices()
{
    std::promise<QList<SpeechVoice>> answer;
    std::future<QList<SpeechVoice>> voices = answer.get_future();
    Worker *worker = m_worker.get();
    worker->post([worker, &answer] { answer.set_value(worker->voiceList()); });
    return voices.get();
}

SpeechSynthesizer::Result SpeechSynthesizer::speak(const SpeechRequest &request)
{
    const QString key = request.toSource();
    Cache &cache = *m_cache;
    std::lock_guard lock(cache.mutex);
    if (const auto found = cache.entries.find(key); found != cache.entries.end()) {
        // A hit, finished or still pending, moves its key to the front of the recency list and
        // returns the same shared future.
        cache.uses.splice(cache.uses.begin(), cache.uses, found->use);
        return found->result;
    }
    // Held by shared_ptr so the posted task, which std::function must be able to copy, can own the
    // promise.
    auto promise = std::make_shared<std::promise<std::shared_ptr<const SpokenWord>>>();
    Cache::Entry entry;
    entry.result = promise->get_future().share();
    entry.id = cache.nextId++;
    cache.uses.push_front(key);
    entry.use = cache.uses.begin();
    cache.entries.insert(key, entry);

    Worker *worker = m_worker.get();
    Cache *shared = m_cache.get();
    const quint64 id = entry.id;
    worker->post([worker, shared, request, key, id, promise] {
        std::shared_ptr<const SpokenWord> spoken = worker->synthesise(request);
        {
            std::lock_guard lock(shared->mutex);
            const auto found = shared->entries.find(key);
            // The id check stops a task from crediting an entry that was removed and then
            // re-created under the same key with a new id.
            if (found != shared->entries.end() && found->id == id) {
                // An empty word still counts, so that it can leave the cache.
                found->bytes = std::max<qint64>(1, spoken->frames() * qint64(sizeof(qint16)));
                shared->bytes += found->bytes;
                shared->trim();
            }
        }
        // Set after the lock is released; holders of the future get the word even when its entry
        // has been dropped.
        promise->set_value(std::move(spoken));
    });
    return entry.result;
}

void SpeechSynthesizer::clearCache()
{
    std::lock_guard lock(m_cache->mutex);
    // Pending words lose their entries too: their tasks find no match and add no bytes, but still
    // fulfil their futures.
    m_cache->entries.clear();
    m_cache->uses.clear();
    m_cache->bytes = 0;
}

void SpeechSynthesizer::setCacheLimit(qint64 bytes)
{
    std::lock_guard lock(m_cache->mutex);
    m_cache->limit = bytes;
    // Lowering the limit trims at once; pending words stay.
    m_cache->trim();
}

qint64 SpeechSynthesizer::cachedBytes() const
{
    std::lock_guard lock(m_cache->mutex);
    return m_cache->bytes;
}

int SpeechSynthesizer::cachedWords() const
{
    std::lock_guard lock(m_cache->mutex);
    // Counts pending words as well as spoken ones.
    return int(m_cache->entries.size());
}
