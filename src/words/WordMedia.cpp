/*
 * Works out where a word's sound files and picture lie, from the Session's folders and languages
 * and the word's category and record. Stock audio sits under the install folder by language, tag
 * and prefix. A learner's recording sits under the user data folder by tag, side and audio number.
 * Recordings are named by audio number, so ownsAudioNumber and ownAudioNumbers check that no other
 * record carries that number. A picture is offered only when its archive name is one plain file
 * name and that archive file exists.
 */
#include "words/WordMedia.h"

#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"

#include <QFileInfo>
#include <QHash>

namespace L = CategoryLayout;

namespace WordMedia {

namespace {

const QChar Slash = QLatin1Char('/');

bool isPlainFileName(const QString &name)
{
    // Refuses an empty name, "." and "..", and any name with a slash or backslash, so the archive
    // name is always a single entry inside images/.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(Slash) && !name.contains(QLatin1Char('\\'));
}

} // namespace

QString stockAudioPath(const Session &session, const QString &tag, const QString &prefix,
                       int audioNo, Side side)
{
    const QString language
        = side == Side::Primary ? session.primaryLanguage : session.learningLanguage;
    // Drops one leading backslash: prefix "\f" with audioNo 12 gives "f12.mp3", and so does prefix
    // "f".
    const QString filePrefix = prefix.startsWith(QLatin1Char('\\')) ? prefix.mid(1) : prefix;
    return session.installFile(QStringLiteral("audio/") + language + Slash + tag + Slash
                               + filePrefix + QString::number(audioNo) + QStringLiteral(".mp3"));
}

Audio audio(const Session &session, const L::Category &category, const CategoryTable::Word &word,
            Side side)
{
    const bool primary = side == Side::Primary;
    Audio result;
    // A stock word never looks at PrimAudio/SecAudio, and it counts as available without checking
    // whether the file is installed.
    if (category.isStock() && !word.custom) {
        result.path
            = stockAudioPath(session, category.tag, category.audioPrefix, word.audioNo, side);
        result.available = true;
        return result;
    }
    result.path = primary ? word.primAudio : word.secAudio;
    if (word.custom)
        result.available = primary ? word.primRecorded : word.secRecorded;
    else
        result.available = true;
    // Whatever the flags say, an empty path leaves the side without audio.
    result.available = result.available && !result.path.isEmpty();
    return result;
}

QString recordingPath(const Session &session, const QString &tag, int audioNo, Side side)
{
    const QString name = (side == Side::Primary ? QStringLiteral("p") : QStringLiteral("s"))
        + QString::number(audioNo) + QStringLiteral(".mp3");
    return CaseBlindPath::resolve(session.userDataFolder,
                                  QStringLiteral("audio/") + tag + Slash + name);
}

bool ownsAudioNumber(const QList<CategoryTable::Word> &words, int recordNumber, int audioNo)
{
    // Numbers below 1, such as the 0 that imported words carry, are never owned.
    if (audioNo < 1)
        return false;
    // The word's own record is skipped by its record number. With recordNumber 0 (a word not yet
    // in the table), any record carrying audioNo makes the number shared.
    for (const CategoryTable::Word &word : words)
        if (word.recordNumber != recordNumber && word.audioNo == audioNo)
            return false;
    return true;
}

QList<bool> ownAudioNumbers(const QList<CategoryTable::Word> &words)
{
    // Counts how many records carry each number in one pass, so the whole list costs two passes.
    // Example: numbers {3, 3, 5} give false, false, true.
    QHash<int, int> carriers;
    for (const CategoryTable::Word &word : words)
        ++carriers[word.audioNo];
    QList<bool> own;
    own.reserve(words.size());
    for (const CategoryTable::Word &word : words)
        own << (word.audioNo >= 1 && carriers.value(word.audioNo) == 1);
    return own;
}

QString archivePath(const Session &session, const QString &archiveName)
{
    return session.installFile(QStringLiteral("images/") + archiveName + QStringLiteral(".zip"));
}

std::optional<Picture> picture(const Session &session, const L::Category &category,
                               const CategoryTable::Word &word)
{
    if (word.image.isEmpty())
        return std::nullopt;
    QString archive;
    // Only the hot list and stock categories get an archive name. Any other category leaves it
    // empty, which isPlainFileName refuses.
    if (category.index == L::HotList)
        archive = word.imageSet;
    else if (category.isStock())
        archive = category.tag;
    if (!isPlainFileName(archive))
        return std::nullopt;
    Picture picture;
    picture.pictureName = word.image;
    picture.archiveName = archive;
    picture.entryName = word.image + QStringLiteral(".jpg");
    picture.archivePath = archivePath(session, archive);
    // A missing archive gives no picture at all, rather than a picture that cannot be opened.
    if (!QFileInfo(picture.archivePath).isFile())
        return std::nullopt;
    return picture;
}

} // namespace WordMedia
