#pragma once

#include "audio/SpeechSynthesizer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct Session;

// The synthetic voice that speaks a word that has no recording, in the word's own language.
// A recording, stock or the learner's own, always wins: speech stands in only where the word's
// audio file is missing. The learner's choices are kept under the pair's settings section:
// SpeakWords ("1" on, the default, or "0"), SpeechRate, SpeechPitch and, per language,
// SpeechVoice<Language> (a voice identifier).
namespace WordVoice {

struct Settings
{
    bool enabled = true;
    int rate = SpeechRequest::DefaultRate;
    int pitch = SpeechRequest::DefaultPitch;
};

// The stored settings, with the defaults for what is missing or out of range.
Settings read(const Session &session);
void save(Session &session, const Settings &settings);

// The voice the learner chose for a language (by its folder name), "" for none chosen.
QString chosenVoice(const Session &session, const QString &language);
// Stores the choice; "" goes back to the voice the table gives.
void chooseVoice(Session &session, const QString &language, const QString &voice);

// The voice of a language by its folder name ("Spanish", "Chineses"): the installation's table
// of languages to voices, else the first voice whose name is the language ("Swahili", "Welsh
// (…)"), each only when it is among `voices`; "" when the language has no voice.
QString defaultVoice(const QString &language, const QList<SpeechVoice> &voices);

// The voice that speaks `language`: the learner's choice while it is installed, else the
// default voice; "" when there is none or the library is not available.
QString voiceFor(const Session &session, const QString &language);

// The sound source that speaks `text` in `language`: "" when speech is off, the language has no
// voice or there is nothing to say.
QString spoken(const Session &session, const QString &language, const QString &text);

// What plays for a word: its recording when that file exists, else the spoken word, else the
// recording's path as given (so that the caller reports the missing audio as before).
QString sound(const Session &session, const QString &recording, const QString &language,
              const QString &text);

// The same for many words at once: the settings and the voices are read once.
class Speaker
{
public:
    explicit Speaker(const Session &session);

    QString spoken(const QString &language, const QString &text) const;
    QString sound(const QString &recording, const QString &language, const QString &text) const;

private:
    Settings m_settings;
    const Session &m_session;
    mutable QHash<QString, QString> m_voices; // by language
};

// Whether a sound plays the synthetic voice.
bool isSpoken(const QString &sound);
// Whether a sound can be played: a spoken word, or a file that exists.
bool isPlayable(const QString &sound);

// The length of a sound in milliseconds: a spoken word's (it is spoken first when it is not
// yet), an MP3 file's by its whole seconds; 0 for anything else.
qint64 lengthMs(const QString &sound);

// The tool tip and accessible name of a Repeat button whose word is spoken.
inline constexpr const char *SyntheticVoice = "Synthetic voice";
// What Manage Words shows beside a word the voice speaks.
inline constexpr const char *SpokenNote
    = "no recording \u2014 spoken by the synthetic voice; record your own to replace it";

} // namespace WordVoice
