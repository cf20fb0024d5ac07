/*
 * Builds the paths of the program's sound files from the session. Stock audio, pause clips and
 * feedback sounds sit under the installation through installFile. Compare recordings sit under the
 * learner's data folder through CaseBlindPath::resolve. The microphone test and the mixer ding sit
 * under the program's own folders. Each function only composes a relative path and hands it on.
 */
#include "audio/AudioPaths.h"

#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"

#include <QDir>
#include <QFileInfo>

namespace AudioPaths {

QString stockPrefix(const QString &categoryTag)
{
    static const struct
    {
        const char *tag;
        const char *prefix;
    } prefixes[] = {
        { "home", "h" },         { "clothes", "s" },    { "countries", "c" },
        { "firstphrases", "p" }, { "food", "f" },       { "gettingstarted", "g" },
        { "misc 1", "ma" },      { "misc 2", "mb" },    { "misc 3", "mc" },
        { "numbers", "n" },      { "body", "b" },       { "thetime", "t" },
        { "verbs", "v" },        { "verbsusage", "u" },
    };
    // The tag is lower-cased so it matches in any letter case; an unknown tag gives an empty
    // prefix, and its file name is then just the number.
    const QString tag = categoryTag.toLower();
    for (const auto &entry : prefixes)
        if (tag == QLatin1String(entry.tag))
            return QString::fromLatin1(entry.prefix);
    return {};
}

QString stockAudio(const Session &session, const QString &language, const QString &categoryTag,
                   int audioNo)
{
    // Tag "food" with audioNo 12 gives audio/<language>/food/f12.mp3, passed to installFile.
    return session.installFile(QStringLiteral("audio/%1/%2/%3%4.mp3")
                                   .arg(language, categoryTag, stockPrefix(categoryTag))
                                   .arg(audioNo));
}

QString compareRecording(const Session &session, const QString &categoryTag, int audioNo)
{
    // The number becomes text and goes through the by-name form.
    return compareRecording(session, categoryTag, QString::number(audioNo));
}

QString compareRecording(const Session &session, const QString &categoryTag, const QString &name)
{
    return CaseBlindPath::resolve(session.userDataFolder,
                                  QStringLiteral("audio/compare/%1/%2.mp3").arg(categoryTag, name));
}

QString pauseClip(const Session &session, int seconds)
{
    // The seconds value goes straight into the name; nothing here limits its range.
    return session.installFile(QStringLiteral("audio/misc/%1.mp3").arg(seconds));
}

QString soundsFolder(const Session &session)
{
    return session.installFile(QStringLiteral("audio/sounds"));
}

QString feedbackSound(const Session &session, const QString &fileName)
{
    return session.installFile(QStringLiteral("audio/sounds/") + fileName);
}

QString micTestRecording(const Session &session)
{
    const QString path = session.programWritePath(QStringLiteral("miketest.mp3"));
    // The learner's layer of a read-only installation may not exist yet.
    if (session.installationReadOnly())
        QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString mixerDing(const Session &session)
{
    return session.programFile(QStringLiteral("ding.wav"));
}

} // namespace AudioPaths
