/*
 * Keeps the word-management rules that need no widgets. These turn records into grid rows, filter
 * and sort them, hold entry boxes to a grapheme count, build labels and work out a word's audio
 * files. The audio functions share one category recordings folder and one rule: a file that any
 * other record names, in this table or in namedElsewhere, belongs to that record. fileFor uses
 * that rule to pick a file to record into, and recordingsOfDeletedWord uses it to decide which
 * files may go. hotListRecordings gathers such names from the hot list, and deleteFiles removes a
 * list of paths.
 */
#include "words/ui/ManageWordsLogic.h"

#include "audio/WordVoice.h"
#include "core/dbf/DbfError.h"
#include "core/session/Session.h"
#include "words/WordMedia.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace L = CategoryLayout;

namespace ManageWords {

namespace {

QString flag(bool value)
{
    return value ? L::Yes : L::No;
}

} // namespace

QString tagOfBoxIndex(int index)
{
    if (index < 1 || index > L::Count)
        return {};
    return L::byIndex(index).tag;
}

QStringList rowOf(const CategoryTable::Word &word, const L::Category &category)
{
    QStringList row(ColumnCount);
    row[PrimaryColumn] = word.primary;
    row[SecondaryColumn] = word.secondary;
    row[AlternativeColumn] = word.alternative;
    row[ExampleColumn] = word.example;
    row[BankedColumn] = flag(word.banked);
    row[CreditsColumn] = QString::number(word.credits);
    row[PrimRecordedColumn] = flag(word.primRecorded);
    row[SecRecordedColumn] = flag(word.secRecorded);
    row[AudioNoColumn] = QString::number(word.audioNo);
    row[RecordNumberColumn] = QString::number(word.recordNumber);
    row[CustomColumn] = flag(word.custom);
    row[PrimAudioColumn] = word.primAudio;
    row[SecAudioColumn] = word.secAudio;
    // Custom categories are the indices from L::FirstCustom up to but not including L::HotList.
    // Their rows leave the image columns empty, while stock and hot-list rows carry them.
    const bool customCategory = category.index >= L::FirstCustom && category.index < L::HotList;
    if (!customCategory) {
        row[ImageColumn] = word.image;
        row[ImageSetColumn] = word.imageSet;
    }
    return row;
}

void sortByPrimary(QList<QStringList> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) {
        // A row too short to have a primary column compares as empty text, because value() returns
        // a default string.
        return a.value(PrimaryColumn).compare(b.value(PrimaryColumn), Qt::CaseInsensitive) < 0;
    });
}

bool passesFilter(const QString &text, const QString &filter)
{
    // Only the filter is trimmed; the cell is lowered but not trimmed. An empty wanted string is
    // contained in every text.
    const QString wanted = filter.trimmed().toLower();
    return text.toLower().contains(wanted);
}

int entryLength(bool phraseCategory)
{
    return phraseCategory ? 57 : 27;
}

namespace {

// The grapheme boundaries of `text`, from 0 to its size.
QList<int> characterBoundaries(const QString &text)
{
    // Starting with 0 and appending each later boundary gives one entry more than there are
    // characters, which characterCount subtracts.
    QList<int> bounds { 0 };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary returns -1 once no boundary is left, and that ends the loop.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        bounds << int(at);
    // Ensures the list ends at the text's size, so the last character runs to the end. Empty text
    // stays {0}, which is zero characters.
    if (bounds.last() != text.size())
        bounds << int(text.size());
    return bounds;
}

} // namespace

int characterCount(const QString &text)
{
    return int(characterBoundaries(text).size()) - 1;
}

QString limitEdit(const QString &before, const QString &after, int limit, int maxUnits, int *cursor)
{
    // An edit within both limits is returned untouched, including every deletion.
    if (characterCount(after) <= limit && after.size() <= maxUnits)
        return after;
    // The inserted part: what lies between the text the edit left alone at either end, widened
    // to whole characters.
    const QList<int> bounds = characterBoundaries(after);
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // suffix counts the shared trailing code units and is bounded so that it never overlaps the
    // prefix in either string.
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    int start = 0;
    // start is the index of the last boundary at or before prefix, so the insertion begins on a
    // character boundary even when prefix falls inside a cluster.
    while (start + 1 < bounds.size() && bounds[start + 1] <= prefix)
        ++start;
    int end = int(bounds.size()) - 1;
    // end is the first boundary at or after after.size() - suffix, never below start. The
    // insertion runs from bounds[start] to bounds[end].
    while (end - 1 > start && bounds[end - 1] >= after.size() - suffix)
        --end;
    const int kept = start + (int(bounds.size()) - 1 - end); // characters outside the insertion
    const qsizetype keptUnits = bounds[start] + (after.size() - bounds[end]);
    // Example: limit 5, before "abcd", after "abXYZcd". Then prefix 2, suffix 2, start 2, end 5,
    // kept 4 and keptUnits 4. last can grow to 3 only, since one more character makes 6, so the
    // result is "abXcd" with the cursor at 3.
    int last = start;
    while (last < end && kept + (last + 1 - start) <= limit
           && keptUnits + (bounds[last + 1] - bounds[start]) <= maxUnits)
        ++last;
    // No character of the insertion fits and the untouched text alone is over a limit: the edit is
    // refused and the cursor goes to the end of before.
    if (last == start && (kept > limit || keptUnits > maxUnits)) {
        if (cursor)
            *cursor = int(before.size());
        return before;
    }
    if (cursor)
        *cursor = bounds[last];
    // The text keeps everything before the insertion, the part of it that fit, and everything
    // after it; the cursor sits just after the kept part.
    return after.left(bounds[last]) + after.mid(bounds[end]);
}

bool offersSpecialCharacters(const QString &learningLanguage)
{
    static const QStringList without
        = { QStringLiteral("english"), QStringLiteral("chineses"), QStringLiteral("chineset"),
            QStringLiteral("greek"),   QStringLiteral("russian"),  QStringLiteral("arabic") };
    // The lowered name is compared, so "English" matches too.
    return !without.contains(learningLanguage.toLower());
}

QString learningCaption(const Session &session)
{
    // Falls back to the language name when text 445 is empty, even while a Chinese language is
    // learnt.
    if (session.chineseLearning && !session.text(445).isEmpty())
        return session.text(445);
    return session.learningLanguage;
}

QStringList detailLabels(const Session &session)
{
    // One audio label serves both audio rows, each prefixed with its language name and a space.
    const QString audio = session.textOr(361, QStringLiteral("Audio"));
    return { session.primaryLanguage,
             session.learningLanguage,
             session.textOr(20, QStringLiteral("Alternative")),
             session.textOr(110, QStringLiteral("Example")),
             session.textOr(45, QStringLiteral("Banked")),
             session.textOr(80, QStringLiteral("Credits")),
             session.textOr(83, QStringLiteral("Custom")),
             session.primaryLanguage + QLatin1Char(' ') + audio,
             session.learningLanguage + QLatin1Char(' ') + audio,
             QStringLiteral("Image") };
}

std::optional<MissingText> missingText(const Session &session, const QString &primary,
                                       const QString &secondary)
{
    // The primary box is checked first, so when both boxes are empty the result names box 0.
    if (primary.trimmed().isEmpty())
        return MissingText { 0, session.primaryLanguage };
    if (secondary.trimmed().isEmpty())
        return MissingText { 1, session.learningLanguage };
    return std::nullopt;
}

namespace {

// Speaks the sides whose recording is not there.
RowAudio withSpokenSides(const Session &session, const QStringList &row, RowAudio audio)
{
    const WordVoice::Speaker speaker(session);
    const auto speak = [&](QString &path, bool present, bool &spoken, const QString &language,
                           const QString &text) {
        // A side is left alone only when it is marked present and its path is a regular file. An
        // empty result from the speaker keeps the path and the flags as they were.
        if (present && QFileInfo(path).isFile())
            return;
        const QString said = speaker.spoken(language, text);
        if (said.isEmpty())
            return;
        path = said;
        spoken = true;
    };
    speak(audio.primaryPath, audio.primaryPresent, audio.primarySpoken, session.primaryLanguage,
          row.value(PrimaryColumn));
    speak(audio.secondaryPath, audio.secondaryPresent, audio.secondarySpoken,
          session.learningLanguage, row.value(SecondaryColumn));
    return audio;
}

RowAudio recordedAudioOfRow(const Session &session, const L::Category &category,
                            const QStringList &row)
{
    RowAudio audio;
    // A learner's word, whose Custom is "Yes", uses the paths in its own row, present only where
    // its recorded flag is "Yes".
    audio.learnersWord = row.value(CustomColumn) == L::Yes;
    if (audio.learnersWord) {
        audio.primaryPath = row.value(PrimAudioColumn);
        audio.secondaryPath = row.value(SecAudioColumn);
        audio.primaryPresent = row.value(PrimRecordedColumn) == L::Yes;
        audio.secondaryPresent = row.value(SecRecordedColumn) == L::Yes;
        return audio;
    }
    // Other words count both sides as present. Stock categories build paths from the audio number;
    // other categories use the paths the row names.
    audio.primaryPresent = audio.secondaryPresent = true;
    if (category.isStock()) {
        const int audioNo = row.value(AudioNoColumn).toInt();
        audio.primaryPath = WordMedia::stockAudioPath(session, category.tag, category.audioPrefix,
                                                      audioNo, WordMedia::Side::Primary);
        audio.secondaryPath = WordMedia::stockAudioPath(session, category.tag, category.audioPrefix,
                                                        audioNo, WordMedia::Side::Secondary);
    } else {
        audio.primaryPath = row.value(PrimAudioColumn);
        audio.secondaryPath = row.value(SecAudioColumn);
    }
    return audio;
}

} // namespace

RowAudio audioOfRow(const Session &session, const L::Category &category, const QStringList &row)
{
    // The recorded paths are found first; only then are sides without a usable file offered to the
    // synthetic voice.
    return withSpokenSides(session, row, recordedAudioOfRow(session, category, row));
}

namespace {

QString recordingsFolder(const Session &session, const QString &tag)
{
    // The folder comes from the path of audio number 1, so it depends only on the session and the
    // tag.
    return QFileInfo(WordMedia::recordingPath(session, tag, 1, WordMedia::Side::Primary))
        .absolutePath();
}

bool inFolder(const QString &path, const QString &folder)
{
    // Paths are compared by their absolute folder, and an empty path is never in any folder.
    return !path.isEmpty() && QFileInfo(path).absolutePath() == folder;
}

bool named(const QList<CategoryTable::Word> &words, const QString &path, int exceptRecord = 0)
{
    for (const CategoryTable::Word &word : words)
        if (word.recordNumber != exceptRecord && (word.primAudio == path || word.secAudio == path))
            return true;
    return false;
}

QString fileFor(const Session &session, const QString &tag, const QList<CategoryTable::Word> &words,
                const CategoryTable::Word *own, int audioNo, WordMedia::Side side,
                const QStringList &namedElsewhere)
{
    // A new word has no record, so its record number is 0 and it has no current file.
    const int recordNumber = own ? own->recordNumber : 0;
    const bool primary = side == WordMedia::Side::Primary;
    const QString current = own ? (primary ? own->primAudio : own->secAudio) : QString();
    // A file another word names is not this word's to overwrite. A record elsewhere that names
    // the word's own file is a copy of this word.
    auto takenByOthers = [&](const QString &path) {
        // A path is taken when another record of this table names it, or when another table names
        // it and it is not the word's current file.
        return named(words, path, recordNumber)
            || (path != current && namedElsewhere.contains(path));
    };

    // First choice is the p<n>/s<n> file of the audio number, provided ownsAudioNumber grants the
    // word that number and nobody else names the file.
    if (WordMedia::ownsAudioNumber(words, recordNumber, audioNo)) {
        const QString path = WordMedia::recordingPath(session, tag, audioNo, side);
        if (!takenByOthers(path))
            return path;
    }

    const QString folder = recordingsFolder(session, tag);
    // Second choice is the file the word already names, if it lies in the recordings folder and is
    // not taken.
    if (inFolder(current, folder) && !takenByOthers(current))
        return current;
    const QString prefix = primary ? QStringLiteral("p0-") : QStringLiteral("s0-");
    // Last choice is the lowest free p0-<k>/s0-<k>. With p0-1.mp3 on disk and p0-2.mp3 named by a
    // record, the primary side gets p0-3.mp3. The loop ends only by returning.
    for (int k = 1;; ++k) {
        const QString path
            = folder + QLatin1Char('/') + prefix + QString::number(k) + QStringLiteral(".mp3");
        if (!QFileInfo::exists(path) && !named(words, path) && !namedElsewhere.contains(path))
            return path;
    }
}

} // namespace

QString recordingFile(const Session &session, const QString &tag,
                      const QList<CategoryTable::Word> &words, int recordNumber,
                      WordMedia::Side side, const QStringList &namedElsewhere)
{
    const CategoryTable::Word *own = nullptr;
    // If several records share the number, the last one wins. When none is found, the word is
    // treated as new with audio number 0.
    for (const CategoryTable::Word &word : words)
        if (word.recordNumber == recordNumber)
            own = &word;
    return fileFor(session, tag, words, own, own ? own->audioNo : 0, side, namedElsewhere);
}

QString newWordRecordingFile(const Session &session, const QString &tag,
                             const QList<CategoryTable::Word> &words, int audioNo,
                             WordMedia::Side side, const QStringList &namedElsewhere)
{
    return fileFor(session, tag, words, nullptr, audioNo, side, namedElsewhere);
}

QStringList recordingsOfDeletedWord(const Session &session, const QString &tag,
                                    const CategoryTable::Word &deleted,
                                    const QList<CategoryTable::Word> &remaining,
                                    const QStringList &namedElsewhere)
{
    const QString folder = recordingsFolder(session, tag);
    QStringList candidates;
    // An audio number below 1 has no p<n>/s<n> files of its own, so only the named paths are
    // considered.
    if (deleted.audioNo >= 1)
        for (const WordMedia::Side side : { WordMedia::Side::Primary, WordMedia::Side::Secondary })
            candidates << WordMedia::recordingPath(session, tag, deleted.audioNo, side);
    for (const QString &path : { deleted.primAudio, deleted.secAudio })
        if (inFolder(path, folder) && !candidates.contains(path))
            candidates << path;
    QStringList paths;
    for (const QString &path : candidates)
        if (!named(remaining, path) && !namedElsewhere.contains(path))
            paths << path;
    return paths;
}

std::optional<QStringList> hotListRecordings(const Session &session, const QString &tag)
{
    const QString hotList = L::byIndex(L::HotList).tag;
    if (tag == hotList)
        return QStringList();
    // The table is read inside the try, so dbf errors become results. NotFound counts as no hot
    // list, and any other error counts as unreadable, which returns nothing.
    const CategoryTable table(session, hotList);
    QStringList paths;
    try {
        if (!table.exists())
            return paths;
        for (const CategoryTable::Word &word : table.readWords())
            for (const QString &path : { word.primAudio, word.secAudio })
                if (!path.isEmpty())
                    paths << path;
    } catch (const dbf::Error &e) {
        if (e.kind() == dbf::ErrorKind::NotFound)
            return QStringList();
        return std::nullopt;
    }
    return paths;
}

void deleteFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        if (QFileInfo::exists(path))
            QFile::remove(path);
}

} // namespace ManageWords
