#pragma once

#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"

#include <QString>

#include <optional>

struct Session;

// Where a word's sound files and picture are. Playing and showing them is the audio player's and
// the picture display's work.
namespace WordMedia {

enum class Side { Primary, Secondary };

struct Audio
{
    QString path;
    // Whether the word has audio on this side. A learner's word has it when the side was
    // recorded; a stock word always has it, whether or not the file is installed. A word whose
    // audio path is empty has none.
    bool available = false;
};

// The stock audio file of word `audioNo` of a category: programParent/audio/<language>/<tag>/
// <prefix><audioNo>.mp3, where language is the primary or the learning language and prefix is
// the category's record-3 value without its backslash ("\f" or "f"). Found whatever the letter
// case of the installed folders and files.
QString stockAudioPath(const Session &session, const QString &tag, const QString &prefix,
                       int audioNo, Side side);

// The audio of a word of `category`. In the hot list and for a learner's word (Custom "Yes"),
// the file named in PrimAudio/SecAudio as stored, available when PrimRecorded/SecRecorded is
// "Yes" (the hot list: whenever Custom is not "Yes"). A stock category's other words play their
// stock audio, whatever PrimAudio/SecAudio hold. Other words of a custom category have only
// what PrimAudio/SecAudio name.
Audio audio(const Session &session, const CategoryLayout::Category &category,
            const CategoryTable::Word &word, Side side);

// Where a recording that the learner makes for a word of category `tag` is kept:
// userDataFolder/audio/<tag>/p<audioNo>.mp3 (primary) or s<audioNo>.mp3 (secondary).
QString recordingPath(const Session &session, const QString &tag, int audioNo, Side side);

// Whether a word has its audio number to itself, so that files named by the number are its own:
// a positive number that no other record of `words` (a table's records) carries. Imported and
// spread words carry 0, and several words may share a number; their recordings need names of
// their own. `recordNumber` is the word's record, 0 for a word not in `words` yet.
bool ownsAudioNumber(const QList<CategoryTable::Word> &words, int recordNumber, int audioNo);
// The same for every record of `words`, in order.
QList<bool> ownAudioNumbers(const QList<CategoryTable::Word> &words);

struct Picture
{
    QString pictureName; // Image, the entry without ".jpg"
    QString archiveName; // the archive without ".zip"
    QString entryName; // pictureName + ".jpg"
    QString archivePath; // programParent/images/<archiveName>.zip
};

// The archive of pictures `archiveName`: programParent/images/<archiveName>.zip, found whatever
// the letter case.
QString archivePath(const Session &session, const QString &archiveName);

// The picture of a word of `category`: Image in the archive named by the category's tag (a
// stock category) or by ImageSet (the hot list). None for an empty Image, for a custom
// category, for an archive name that is not a plain file name and for a missing archive.
std::optional<Picture> picture(const Session &session, const CategoryLayout::Category &category,
                               const CategoryTable::Word &word);

} // namespace WordMedia
