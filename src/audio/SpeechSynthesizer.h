#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>
#include <vector>

// One voice of the speech library: its name ("Spanish (Spain)"), its identifier ("roa/es"),
// which is what a voice is chosen and stored by, and its language codes ("es").
struct SpeechVoice
{
    QString name;
    QString identifier;
    QStringList languages;
};

// What to speak and how. It travels through the audio layer as a "sound source": a text that
// stands where a sound file's path would, so the players and the practice MP3 builder take a
// spoken word wherever they take a file.
struct SpeechRequest
{
    QString voice; // a voice identifier
    QString text;
    int rate = 175; // words per minute, 80 … 450
    int pitch = 50; // 0 … 100

    static constexpr int MinRate = 80;
    static constexpr int MaxRate = 450;
    static constexpr int DefaultRate = 175;
    static constexpr int DefaultPitch = 50;
    // Longer texts are cut: a word list's entry is a word or a phrase, never a book.
    static constexpr int MaxTextLength = 500;

    // "speech:<voice>:<rate>:<pitch>:<text>". Never a file's path: those are absolute.
    QString toSource() const;
    // The request a source names; none for a path or a malformed source (an empty voice or
    // text, a voice with ":", a rate or pitch out of range).
    static std::optional<SpeechRequest> fromSource(const QString &source);
    static bool isSource(const QString &source);

    bool operator==(const SpeechRequest &) const = default;
};

// The samples of a spoken text: mono, 16 bit, at SpeechSynthesizer::SampleRate.
struct SpokenWord
{
    std::vector<qint16> samples;
    bool voiceFound = true; // false when the voice could not be loaded: nothing was spoken

    qint64 frames() const { return qint64(samples.size()); }
    double seconds() const;
};

// Speech from text with eSpeak NG. The library keeps global state and is not thread-safe, so
// one worker thread owns it: it loads the library on first use and synthesises every request in
// turn, while the calls here return at once with a future. Spoken words are kept in memory
// (least recently used first out, up to a limit), so a word heard again in a test or a play list
// is not spoken twice; nothing is ever written to disk.
//
//     auto spoken = SpeechSynthesizer::shared().speak(request); // returns at once
//     ... elsewhere, off the interface thread: spoken.get()->samples
class SpeechSynthesizer
{
public:
    static constexpr int SampleRate = 22050;
    static constexpr qint64 DefaultCacheBytes = 64ll * 1024 * 1024;

    using Result = std::shared_future<std::shared_ptr<const SpokenWord>>;

    // The program's one synthesiser; the library allows no second one.
    static SpeechSynthesizer &shared();
    ~SpeechSynthesizer();
    SpeechSynthesizer(const SpeechSynthesizer &) = delete;
    SpeechSynthesizer &operator=(const SpeechSynthesizer &) = delete;

    // Whether the library and its voice data could be loaded. Waits for the loading.
    bool available();
    // The installed voices, in the library's order; empty when it is not available.
    QList<SpeechVoice> voices();

    // Speaks the request, or hands back the same words spoken before. The result holds no
    // samples when the library is not available, the voice is unknown or the text says nothing.
    Result speak(const SpeechRequest &request);

    // Forgets every spoken word (the end of a test or a play list).
    void clearCache();
    void setCacheLimit(qint64 bytes);
    qint64 cachedBytes() const;
    int cachedWords() const;

private:
    SpeechSynthesizer();

    class Worker;
    struct Cache;
    std::unique_ptr<Worker> m_worker;
    std::unique_ptr<Cache> m_cache;
};
