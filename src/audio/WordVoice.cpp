/*
 * Decides what plays for a word: its recording file when one exists, else a "speech:" sound source
 * built from the learner's stored speech settings and a voice for the word's language, else the
 * recording's path unchanged. Settings and per-language voice choices are read from and written to
 * the session's pair section. A voice is found by the learner's choice while it is installed, then
 * by the table of languages to voice identifiers, then by a match on the voice's name. Speaker
 * reads the settings once and caches one voice per language, while the free spoken and sound
 * functions build a fresh Speaker on each call.
 */
#include "audio/WordVoice.h"

#include "audio/Mp3Length.h"
#include "core/session/Session.h"

#include <QFileInfo>

#include <utility>

namespace WordVoice {

namespace {

// Setting keys in the pair section; VoiceKey is followed by the language's folder name, so the
// voice for "Spanish" is stored under "SpeechVoiceSpanish".
const QString EnabledKey = QStringLiteral("SpeakWords");
const QString RateKey = QStringLiteral("SpeechRate");
const QString PitchKey = QStringLiteral("SpeechPitch");
const QString VoiceKey = QStringLiteral("SpeechVoice");

// The installation's languages by folder name (lower case) and their voices, best first.
const QList<std::pair<QString, QStringList>> &voiceTable()
{
    // A list rather than a hash keeps each language's identifiers in order of preference; being a
    // function-local static, it is built once, on first use.
    static const QList<std::pair<QString, QStringList>> table {
        { QStringLiteral("english"), { QStringLiteral("gmw/en"), QStringLiteral("gmw/en-US") } },
        { QStringLiteral("spanish"), { QStringLiteral("roa/es"), QStringLiteral("roa/es-419") } },
        { QStringLiteral("french"), { QStringLiteral("roa/fr") } },
        { QStringLiteral("german"), { QStringLiteral("gmw/de") } },
        { QStringLiteral("italian"), { QStringLiteral("roa/it") } },
        { QStringLiteral("portuguese"), { QStringLiteral("roa/pt"), QStringLiteral("roa/pt-BR") } },
        { QStringLiteral("chineses"), { QStringLiteral("sit/cmn") } },
        { QStringLiteral("chineset"), { QStringLiteral("sit/cmn") } },
        { QStringLiteral("chinese"), { QStringLiteral("sit/cmn") } },
        { QStringLiteral("mandarin"), { QStringLiteral("sit/cmn") } },
        { QStringLiteral("cantonese"), { QStringLiteral("sit/yue") } },
        { QStringLiteral("japanese"), { QStringLiteral("jpx/ja") } },
        { QStringLiteral("korean"), { QStringLiteral("ko") } },
        { QStringLiteral("russian"), { QStringLiteral("zle/ru") } },
        { QStringLiteral("ukrainian"), { QStringLiteral("zle/uk") } },
        { QStringLiteral("arabic"), { QStringLiteral("sem/ar") } },
        { QStringLiteral("hebrew"), { QStringLiteral("sem/he") } },
        { QStringLiteral("dutch"), { QStringLiteral("gmw/nl") } },
        { QStringLiteral("polish"), { QStringLiteral("zlw/pl") } },
        { QStringLiteral("czech"), { QStringLiteral("zlw/cs") } },
        { QStringLiteral("greek"), { QStringLiteral("grk/el") } },
        { QStringLiteral("turkish"), { QStringLiteral("trk/tr") } },
        { QStringLiteral("hindi"), { QStringLiteral("inc/hi") } },
        { QStringLiteral("swedish"), { QStringLiteral("gmq/sv") } },
        { QStringLiteral("norwegian"), { QStringLiteral("gmq/nb") } },
        { QStringLiteral("danish"), { QStringLiteral("gmq/da") } },
        { QStringLiteral("finnish"), { QStringLiteral("urj/fi") } },
        { QStringLiteral("hungarian"), { QStringLiteral("urj/hu") } },
        { QStringLiteral("romanian"), { QStringLiteral("roa/ro") } },
        { QStringLiteral("catalan"), { QStringLiteral("roa/ca") } },
        { QStringLiteral("vietnamese"), { QStringLiteral("aav/vi") } },
        { QStringLiteral("indonesian"), { QStringLiteral("poz/id") } },
        { QStringLiteral("malay"), { QStringLiteral("poz/ms") } },
        { QStringLiteral("thai"), { QStringLiteral("tai/th") } },
        { QStringLiteral("persian"), { QStringLiteral("ira/fa") } },
        { QStringLiteral("farsi"), { QStringLiteral("ira/fa") } },
        { QStringLiteral("irish"), { QStringLiteral("cel/ga") } },
        { QStringLiteral("welsh"), { QStringLiteral("cel/cy") } },
        { QStringLiteral("latin"), { QStringLiteral("itc/la") } },
    };
    return table;
}

// Linear search by identifier only; voice names are not compared here.
bool hasVoice(const QList<SpeechVoice> &voices, const QString &identifier)
{
    for (const SpeechVoice &voice : voices)
        if (voice.identifier == identifier)
            return true;
    return false;
}

// A stored number counts only when it parses after trimming and lies in [low, high]: with the
// rate's range 80 … 450, " 200 " gives 200, while "500" or "fast" give the fallback 175.
int numberIn(const QString &text, int low, int high, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

// The stored form of SpeakWords, which read() tests against "0".
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

Settings read(const Session &session)
{
    Settings settings;
    // Speech stays on unless the stored value is exactly "0" after trimming; a missing key falls
    // back to "1", and any other text such as "no" also counts as on.
    settings.enabled
        = session.setting(session.pairSection, EnabledKey, QStringLiteral("1")).trimmed()
        != QLatin1String("0");
    settings.rate = numberIn(session.setting(session.pairSection, RateKey), SpeechRequest::MinRate,
                             SpeechRequest::MaxRate, SpeechRequest::DefaultRate);
    // Pitch uses the literal range 0 … 100, the same range SpeechRequest documents for its own
    // pitch.
    settings.pitch = numberIn(session.setting(session.pairSection, PitchKey), 0, 100,
                              SpeechRequest::DefaultPitch);
    return settings;
}

void save(Session &session, const Settings &settings)
{
    // Values are written as given; read() later replaces any that fall out of range with the
    // defaults.
    session.saveSetting(session.pairSection, EnabledKey, flag(settings.enabled));
    session.saveSetting(session.pairSection, RateKey, QString::number(settings.rate));
    session.saveSetting(session.pairSection, PitchKey, QString::number(settings.pitch));
}

QString chosenVoice(const Session &session, const QString &language)
{
    // The language is used as given, case included, so "Spanish" and "spanish" are two separate
    // keys.
    return session.setting(session.pairSection, VoiceKey + language).trimmed();
}

void chooseVoice(Session &session, const QString &language, const QString &voice)
{
    // An empty voice is stored as is; voiceFor treats that empty choice as no choice and falls
    // back to defaultVoice.
    session.saveSetting(session.pairSection, VoiceKey + language, voice);
}

QString defaultVoice(const QString &language, const QList<SpeechVoice> &voices)
{
    // Matching ignores case and surrounding spaces: "Spanish " becomes "spanish".
    const QString name = language.trimmed().toLower();
    if (name.isEmpty())
        return QString();
    // Each row whose name matches is tried in turn; within a row the first installed identifier
    // wins, so "Spanish" with only "roa/es-419" installed gives "roa/es-419".
    for (const auto &[tableName, identifiers] : voiceTable()) {
        if (tableName != name)
            continue;
        for (const QString &identifier : identifiers)
            if (hasVoice(voices, identifier))
                return identifier;
    }
    // By name: "Swahili", or "Welsh (…)" for a language with several voices.
    for (const SpeechVoice &voice : voices) {
        // Reached only when no table identifier is installed; the first voice, in the library's
        // order, whose lowered name equals the language or starts with it followed by " (" wins.
        const QString voiceName = voice.name.toLower();
        if (voiceName == name || voiceName.startsWith(name + QStringLiteral(" (")))
            return voice.identifier;
    }
    return QString();
}

QString voiceFor(const Session &session, const QString &language)
{
    // When the library is unavailable the voice list is empty, so both the learner's choice and
    // the default fail and "" results.
    SpeechSynthesizer &synthesizer = SpeechSynthesizer::shared();
    const QList<SpeechVoice> voices = synthesizer.voices();
    const QString chosen = chosenVoice(session, language);
    // A stored choice that is no longer installed is ignored rather than returned.
    if (!chosen.isEmpty() && hasVoice(voices, chosen))
        return chosen;
    return defaultVoice(language, voices);
}

Speaker::Speaker(const Session &session)
    : m_settings(read(session))
    , m_session(session)
{ }

QString Speaker::spoken(const QString &language, const QString &text) const
{
    // The text is trimmed before the check, so a text of spaces alone says nothing and gives "".
    const QString said = text.trimmed();
    if (!m_settings.enabled || said.isEmpty())
        return QString();
    // Each language's voice is looked up once per Speaker and remembered, an empty result
    // included, so a language with no voice is not searched again; this is why m_voices is mutable
    // in a const method.
    auto voice = m_voices.find(language);
    if (voice == m_voices.end())
        voice = m_voices.insert(language, voiceFor(m_session, language));
    if (voice->isEmpty())
        return QString();
    // Rate and pitch come from settings that read() has already brought into range.
    SpeechRequest request;
    request.voice = *voice;
    request.text = said;
    request.rate = m_settings.rate;
    request.pitch = m_settings.pitch;
    return request.toSource();
}

QString Speaker::sound(const QString &recording, const QString &language, const QString &text) const
{
    // An existing recording always wins, whatever the speech settings.
    if (!recording.isEmpty() && QFileInfo(recording).isFile())
        return recording;
    const QString speech = spoken(language, text);
    // With no speech either, the recording's path goes back unchanged, possibly empty, so the
    // caller still sees which file is missing.
    return speech.isEmpty() ? recording : speech;
}

QString spoken(const Session &session, const QString &language, const QString &text)
{
    // A new Speaker per call re-reads the settings and the voice list; for many words one Speaker
    // should be reused.
    return Speaker(session).spoken(language, text);
}

QString sound(const Session &session, const QString &recording, const QString &language,
              const QString &text)
{
    return Speaker(session).sound(recording, language, text);
}

bool isSpoken(const QString &sound)
{
    return SpeechRequest::isSource(sound);
}

bool isPlayable(const QString &sound)
{
    // A spoken source is playable as soon as it parses; whether its voice is installed is not
    // checked here.
    if (isSpoken(sound))
        return SpeechRequest::fromSource(sound).has_value();
    return !sound.isEmpty() && QFileInfo(sound).isFile();
}

qint64 lengthMs(const QString &sound)
{
    if (const auto request = SpeechRequest::fromSource(sound)) {
        // get() blocks the calling thread until the synthesiser's worker has spoken the word, or
        // returns the cached words at once.
        const auto spokenWord = SpeechSynthesizer::shared().speak(*request).get();
        // Milliseconds are truncated: 11025 samples at 22050 per second are 0.5 s, giving 500.
        return qint64(spokenWord->seconds() * 1000);
    }
    if (isPlayable(sound))
        return qint64(Mp3Length::mp3Seconds(sound)) * 1000;
    return 0;
}

} // namespace WordVoice
