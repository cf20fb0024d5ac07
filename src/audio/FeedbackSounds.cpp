/*
 * Seeds the feedback-sound settings in the learner's General\Sounds section and maps a setting to
 * a file of the sounds folder. find returns at once for a "none" value or one holding a path
 * separator. Otherwise it tries the .mp3 file, then the .wav file.
 */
#include "audio/FeedbackSounds.h"

#include "audio/AudioPaths.h"
#include "core/session/Session.h"

#include <QFileInfo>

namespace FeedbackSounds {

QString section(const Session &session)
{
    return session.userSection(QStringLiteral("General\\Sounds"));
}

void writeDefaults(Session &session)
{
    const QString sounds = section(session);
    // SoundsSet is a once-only flag: an absent value reads "0", the defaults are written, and "1"
    // then keeps later calls from overwriting the learner's choices.
    if (session.setting(sounds, QStringLiteral("SoundsSet"), QStringLiteral("0"))
        != QLatin1String("0"))
        return;
    session.saveSetting(sounds, QStringLiteral("Correct"), QStringLiteral("Till"));
    session.saveSetting(sounds, QStringLiteral("Incorrect"), QStringLiteral("Gasp"));
    session.saveSetting(sounds, QStringLiteral("EndOfRound"), QStringLiteral("Gong"));
    session.saveSetting(sounds, QStringLiteral("EndOfSession"), QStringLiteral("Cheer"));
    session.saveSetting(sounds, QStringLiteral("SoundsSet"), QStringLiteral("1"));
}

bool isNone(const QString &value)
{
    return value.isEmpty() || value.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
}

Choice find(const Session &session, const QString &eventKey)
{
    Choice choice;
    choice.value = session.setting(section(session), eventKey);
    choice.none = isNone(choice.value);
    // A sound is a file of the sounds folder itself, whatever the stored value says.
    if (choice.none || choice.value.contains(QLatin1Char('/'))
        || choice.value.contains(QLatin1Char('\\')))
        return choice;
    // A value of "Gong" tries Gong.mp3, then Gong.wav; when neither exists, path stays at Gong.wav
    // and found stays false.
    for (const char *extension : { ".mp3", ".wav" }) {
        choice.path = AudioPaths::feedbackSound(session, choice.value + QLatin1String(extension));
        if (QFileInfo(choice.path).isFile()) {
            choice.found = true;
            break;
        }
    }
    return choice;
}

} // namespace FeedbackSounds
