/*
 * Reads and writes the learner's preferences through the session's settings: testing and general
 * flags under the user's sections, feedback sounds under FeedbackSounds' section, timekeeping
 * values under the pair section, and the update interval as machine values keyed by the primary
 * language. read() checks each number against its range and falls back to a default, and every
 * save writes booleans as "1" or "0". The sound helpers look up names first in the learner's own
 * folder and then, in a read-only installation, in the shared one, so the own folder wins.
 * changeDirection and resetTimeKeeping change their tables first and touch the session's settings
 * only once that has worked, so a failure leaves the settings as they were.
 */
#include "maintenance/UserOptions.h"

#include "audio/AudioPaths.h"
#include "audio/FeedbackSounds.h"
#include "core/LanguageList.h"
#include "core/dbf/DbfError.h"
#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"
#include "languages/LanguagePackages.h"
#include "study/timekeeping/TimeKeeping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace UserOptions {

namespace {

// The texts stored for booleans; read() takes any stored text other than "1" as false, so "yes" or
// "true" reads as off.
const QString One = QStringLiteral("1");
const QString Zero = QStringLiteral("0");
const QString Never = QStringLiteral("Never");

QString testingSection(const Session &session)
{
    return session.pairSubSection(QStringLiteral("Testing"));
}

QString generalSection(const Session &session)
{
    return session.userSection(QStringLiteral("general"));
}

// Machine values are kept per primary language, e.g. "English\UpdateInterval" when the primary
// language is English.
QString updateKey(const Session &session, const char *name)
{
    return session.primaryLanguage + QLatin1Char('\\') + QLatin1String(name);
}

// Trims the text and parses it as a whole integer; unparsable, empty or out-of-range text gives
// fallback, e.g. "12" against 1..10 gives 3 for ShowChoicesTime.
int numberIn(const QString &text, int low, int high, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

QString flag(bool on)
{
    return on ? One : Zero;
}

} // namespace

QStringList updateIntervals()
{
    return { QStringLiteral("7"), QStringLiteral("14"), QStringLiteral("21"), QStringLiteral("28"),
             Never };
}

Values read(const Session &session)
{
    Values v;
    v.autoShuffle
        = session.setting(testingSection(session), QStringLiteral("AutoShuffle"), Zero) == One;
    // Unlike the flags, these settings are read without a default; numberIn's range check supplies
    // one.
    v.showChoices = numberIn(
        session.setting(testingSection(session), QStringLiteral("ShowChoices")), 0, 2, 0);
    v.showChoicesTime = numberIn(
        session.setting(testingSection(session), QStringLiteral("ShowChoicesTime")), 1, 10, 3);
    v.showTips = session.setting(generalSection(session), QStringLiteral("ShowTips"), One) == One;
    v.removeWord
        = session.setting(generalSection(session), QStringLiteral("RemoveWord"), One) == One;
    // SoundKeys[i] pairs with DefaultSounds[i] and sounds[i]; the stored text is kept as it is,
    // and soundEntry later judges whether it names a usable sound.
    for (std::size_t i = 0; i < SoundKeys.size(); ++i)
        v.sounds[i] = session.setting(FeedbackSounds::section(session), QLatin1String(SoundKeys[i]),
                                      QLatin1String(DefaultSounds[i]));
    v.targetMinutes
        = numberIn(session.setting(session.pairSection, QStringLiteral("TkPracticeTime")), 0, 599,
                   TimeKeeping::DefaultTargetMinutes);
    v.timeKeepingEnabled
        = session.setting(session.pairSection, QStringLiteral("TkEnabled"), One) == One;
    // A stored interval that is not an item of updateIntervals() once trimmed, e.g. "30", leaves
    // the default "7" of Values.
    const QString interval = session.machineValue(updateKey(session, "UpdateInterval")).trimmed();
    if (updateIntervals().contains(interval))
        v.updateInterval = interval;
    return v;
}

void saveGeneral(Session &session, const Values &values)
{
    session.saveSetting(testingSection(session), QStringLiteral("AutoShuffle"),
                        flag(values.autoShuffle));
    session.saveSetting(testingSection(session), QStringLiteral("ShowChoices"),
                        QString::number(values.showChoices));
    session.saveSetting(testingSection(session), QStringLiteral("ShowChoicesTime"),
                        QString::number(values.showChoicesTime));
    session.saveSetting(generalSection(session), QStringLiteral("ShowTips"), flag(values.showTips));
    session.saveSetting(generalSection(session), QStringLiteral("RemoveWord"),
                        flag(values.removeWord));
    // Sound names are written as given, with no check that a file exists.
    for (std::size_t i = 0; i < SoundKeys.size(); ++i)
        session.saveSetting(FeedbackSounds::section(session), QLatin1String(SoundKeys[i]),
                            values.sounds[i]);
}

void saveTargetMinutes(Session &session, int minutes)
{
    session.saveSetting(session.pairSection, QStringLiteral("TkPracticeTime"),
                        QString::number(minutes));
}

void saveTimeKeeping(Session &session, int minutes, bool enabled)
{
    saveTargetMinutes(session, minutes);
    session.saveSetting(session.pairSection, QStringLiteral("TkEnabled"), flag(enabled));
    // The running session follows at once, without rereading the setting.
    session.timeKeepingOn = enabled;
}

void saveUpdateInterval(Session &session, const QString &interval)
{
    session.saveMachineValue(updateKey(session, "UpdateInterval"), interval);
    // Updates is derived, not chosen: "0" only for exactly "Never", so any other text turns
    // updates on.
    session.saveMachineValue(updateKey(session, "Updates"), flag(interval != Never));
}

QString soundsFolder(const Session &session)
{
    // A read-only installation imports into a writable path of its own; otherwise the sounds live
    // where AudioPaths says.
    if (session.installationReadOnly())
        return session.installWritePath(QStringLiteral("audio/sounds"));
    return AudioPaths::soundsFolder(session);
}

QString sharedSoundsFolder(const Session &session)
{
    // An empty path stands for "no shared folder"; soundNamesIn and soundFileIn then find nothing
    // there.
    if (!session.installationReadOnly())
        return QString();
    return CaseBlindPath::resolve(session.layers.systemRoot(), QStringLiteral("audio/sounds"));
}

namespace {

QStringList soundNamesIn(const QString &folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    // completeBaseName cuts at the last dot, so "Bell.ding.wav" lists as "Bell.ding", and Bell.mp3
    // with Bell.wav lists "Bell" twice.
    for (const QFileInfo &file :
         QDir(folder).entryInfoList({ QStringLiteral("*.mp3"), QStringLiteral("*.wav") },
                                    QDir::Files, QDir::Name | QDir::IgnoreCase))
        names << file.completeBaseName();
    return names;
}

QString soundFileIn(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return QString();
    // .mp3 is tried first, so Bell.mp3 is chosen over Bell.wav.
    for (const char *extension : { ".mp3", ".wav" }) {
        const QString path = CaseBlindPath::resolve(folder, name + QLatin1String(extension));
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

} // namespace

QStringList soundNames(const QString &folder, const QString &shared)
{
    QStringList names = soundNamesIn(folder);
    // A snapshot of the folder's own names: shared names are compared only against these, so a
    // shared name present as both .mp3 and .wav is still added twice.
    const QStringList own = names;
    for (const QString &name : soundNamesIn(shared))
        if (!own.contains(name, Qt::CaseInsensitive))
            names << name;
    return names;
}

QString soundFile(const QString &folder, const QString &name, const QString &shared)
{
    // A sound is a file of the folder itself, whatever a stored name says.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QString();
    const QString own = soundFileIn(folder, name);
    return own.isEmpty() ? soundFileIn(shared, name) : own;
}

int soundEntry(const QString &stored, const QStringList &names, const QString &folder,
               const QString &shared)
{
    // "none" is matched after trimming, while names below are matched untrimmed.
    if (stored.trimmed().compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0)
        return 0;
    // A listed name whose file has vanished is skipped, so a stale stored name gives -1 rather
    // than a dead entry.
    for (int k = 0; k < names.size(); ++k)
        if (names[k].compare(stored, Qt::CaseInsensitive) == 0
            && !soundFile(folder, names[k], shared).isEmpty())
            return k + 1;
    return -1;
}

QString importTarget(const QString &folder, const QString &chosen, QString *problem)
{
    const auto refuse = [&](const QString &why) {
        if (problem)
            *problem = why;
        return QString();
    };
    // Only the part after the last '/' is kept: "/home/x/Bell.WAV" gives "Bell.WAV", and a path
    // ending in '/' leaves it empty.
    const QString name = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty())
        return refuse(QStringLiteral("No sound file was chosen."));
    if (name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
        return refuse(QStringLiteral("\"%1\" cannot be imported: the name of a sound file may not "
                                     "hold \"\\\" or \"..\".")
                          .arg(name));
    // The suffix is lowered first, so "Bell.WAV" passes.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix != QLatin1String("mp3") && suffix != QLatin1String("wav"))
        return refuse(
            QStringLiteral("\"%1\" cannot be imported: a sound file ends in .mp3 or .wav.")
                .arg(name));
    // The resolved target may be an existing file differing only in case, e.g. bell.wav for
    // Bell.WAV, so the import lands on that file instead of beside it.
    const QString target = CaseBlindPath::resolve(folder, name);
    const QString inside = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Both sides are cleaned absolute paths; the target's parent must be the folder itself, and
    // its name must equal the chosen one ignoring case (compare is nonzero on a mismatch).
    const QFileInfo placed(QDir::cleanPath(QFileInfo(target).absoluteFilePath()));
    if (placed.absolutePath() != inside || placed.fileName().compare(name, Qt::CaseInsensitive))
        return refuse(QStringLiteral("\"%1\" cannot be imported into %2.").arg(name, folder));
    return placed.filePath();
}

bool changeDirection(Session &session, QString *problem)
{
    // The direction before the flip; true means the learning language comes first afterwards,
    // which is why it is stored as PrimaryChanged.
    const bool learningFirst = session.primaryFirst;
    const QString adla = session.editableProgramFile(QStringLiteral("ads/adla.dbf"));
    if (!LanguageRecords::setOrderMarker(adla, session.databaseKey, session.learningLanguage,
                                         learningFirst, problem))
        return false;
    // The flip follows the table write, so the session never shows a direction the table lacks.
    session.primaryFirst = !learningFirst;
    session.saveSetting(session.pairSection, QStringLiteral("PrimaryChanged"), flag(learningFirst));
    return true;
}

QStringList speechLanguages(const Session &session)
{
    QStringList languages;
    // Blank names are skipped, but names are stored untrimmed; duplicates are judged ignoring
    // case.
    const auto add = [&languages](const QString &language) {
        if (!language.trimmed().isEmpty() && !languages.contains(language, Qt::CaseInsensitive))
            languages << language;
    };
    add(session.primaryLanguage);
    add(session.learningLanguage);
    const QString adla
        = CaseBlindPath::resolve(session.programFolder, QStringLiteral("ads/adla.dbf"));
    if (QFileInfo(adla).isFile()) {
        try {
            for (const LanguageEntry &entry : LanguageList::read(adla, session.databaseKey))
                if (entry.installed)
                    add(entry.folderName);
        } catch (const dbf::Error &) {
            // The pair's own languages are enough to choose their voices.
        }
    }
    return languages;
}

ResetResult resetTimeKeeping(Session &session, DialogService &dialogs, QString *problem)
{
    TimeKeeping timeKeeping(session, dialogs);
    const QString path = timeKeeping.tablePath();
    // exists() follows links, so a dangling link reads as missing; isSymLink makes sure it is
    // removed as well.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
        QFile table(path);
        if (!table.remove()) {
            if (problem)
                *problem = table.errorString();
            return ResetResult::CannotDelete;
        }
    }
    try {
        // The new table is created only after any old one is gone; a dbf::Error is reported as
        // CannotCreate with its message.
        timeKeeping.createTimeTable();
    } catch (const dbf::Error &error) {
        if (problem)
            *problem = error.message();
        return ResetResult::CannotCreate;
    }
    // The start date is emptied and timekeeping turned on only once the new table exists.
    session.saveSetting(session.pairSection, QStringLiteral("TKStartDate"), QString());
    session.saveSetting(session.pairSection, QStringLiteral("TkEnabled"), One);
    session.timeKeepingOn = true;
    return ResetResult::Done;
}

} // namespace UserOptions
