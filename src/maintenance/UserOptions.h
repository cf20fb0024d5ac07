#pragma once

#include <QString>
#include <QStringList>

#include <array>

class DialogService;
struct Session;

// The learner's preferences as the User Options window reads and writes them: the settings of
// the testing, sounds, timekeeping and miscellaneous tabs, the sounds folder, the direction of
// the language pair and the automatic update interval (machine-wide).
namespace UserOptions {

// The four feedback sounds in the order of the sound combos: correct answer, wrong answer, end
// of round, end of session.
inline constexpr std::array<const char *, 4> SoundKeys { "Correct", "Incorrect", "EndOfRound",
                                                         "EndOfSession" };
inline constexpr std::array<const char *, 4> DefaultSounds { "Till", "Gasp", "Gong", "Cheer" };
// The items of the update combo.
QStringList updateIntervals();

struct Values
{
    bool autoShuffle = false;
    int showChoices = 0; // 0 always, 1 when the button is pressed, 2 after a delay
    int showChoicesTime = 3; // seconds, 1 … 10
    bool showTips = true;
    bool removeWord = true;
    std::array<QString, 4> sounds; // as stored: a sound's name, "none", or ""
    int targetMinutes = 30; // 0 … 599
    bool timeKeepingEnabled = true;
    QString updateInterval = QStringLiteral("7"); // an item of updateIntervals()
};

// The stored values, with the defaults for what is missing or out of range.
Values read(const Session &session);

// What every Close button but the timekeeping tab's writes: the testing settings, tips,
// removal confirmation and the four sounds.
void saveGeneral(Session &session, const Values &values);
// TkPracticeTime.
void saveTargetMinutes(Session &session, int minutes);
// What the timekeeping tab's Close writes: TkPracticeTime and TkEnabled; session.timeKeepingOn
// follows.
void saveTimeKeeping(Session &session, int minutes, bool enabled);
// UpdateInterval = `interval` and Updates = "0" for "Never", else "1" (machine-wide, under the
// primary language).
void saveUpdateInterval(Session &session, const QString &interval);

// ---- sounds
// programParent/audio/sounds, where sounds are imported; in a read-only installation the
// learner's own sounds folder, over the installation's (sharedSoundsFolder).
QString soundsFolder(const Session &session);
// The read-only installation's sounds folder beneath the learner's, or "" when there is none.
QString sharedSoundsFolder(const Session &session);
// The base names of the folder's .mp3 and .wav files (any letter case), in name order; a sound
// present as both is listed twice. Names of `shared` that the folder lacks follow in their order.
QStringList soundNames(const QString &folder, const QString &shared = QString());
// The file of a listed sound: name.mp3, else name.wav, found whatever the letter case, in the
// folder and then in `shared`; "" when neither exists.
QString soundFile(const QString &folder, const QString &name, const QString &shared = QString());
// Which entry of a sound combo a stored value selects: 0 (the "none" entry) for "none", k + 1 for
// names[k] when it equals the value ignoring case and its file exists, -1 for nothing.
int soundEntry(const QString &stored, const QStringList &names, const QString &folder,
               const QString &shared = QString());
// Where an imported sound is copied: the chosen file's base name in `folder`, found whatever the
// letter case of the files there. Empty, with `problem` saying why, for a name that holds "\"
// or "..", that does not end in ".mp3" or ".wav" (any case), or whose place would not lie
// directly in `folder`; nothing may be written then.
QString importTarget(const QString &folder, const QString &chosen, QString *problem = nullptr);

// ---- language direction
// Turns the pair round: session.primaryFirst flips, PrimaryChanged becomes "1" (learning language
// first) or "0", and the learning language's record of programFolder/ads/adla.dbf gets its order
// marker (field 8) set or emptied. False with `problem` set when the table cannot be written; the
// direction is then unchanged.
bool changeDirection(Session &session, QString *problem = nullptr);

// ---- speech
// The languages whose voice the speech tab offers: the primary and the learning language, then
// the other installed learning languages of programFolder/ads/adla.dbf in its order (an
// unreadable table adds none), each once whatever its letter case.
QStringList speechLanguages(const Session &session);

// ---- timekeeping
enum class ResetResult { Done, CannotDelete, CannotCreate };
// Deletes the timekeeping table and creates it empty, empties TKStartDate and turns timekeeping
// on (TkEnabled "1", session.timeKeepingOn). `problem` says what failed.
ResetResult resetTimeKeeping(Session &session, DialogService &dialogs, QString *problem = nullptr);

} // namespace UserOptions
