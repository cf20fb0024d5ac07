#pragma once

#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"
#include "words/WordMedia.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct Session;

// The rules of the word management window that need no widgets: what each column of the word
// grid holds, the filter, the entry checks, where a word's audio is and which files a deleted
// word leaves behind.
namespace ManageWords {

// Columns of the word grid. Only Primary and Secondary are visible; the others carry the record.
enum Column {
    PrimaryColumn = 1,
    SecondaryColumn = 2,
    AlternativeColumn = 3,
    ExampleColumn = 4,
    BankedColumn = 5,
    CreditsColumn = 6,
    PrimRecordedColumn = 7,
    SecRecordedColumn = 8,
    AudioNoColumn = 9,
    RecordNumberColumn = 10,
    CustomColumn = 13,
    PrimAudioColumn = 16,
    SecAudioColumn = 17,
    ImageColumn = 19,
    ImageSetColumn = 20,
};
constexpr int ColumnCount = 21;

// Rows of the detail grid.
enum DetailRow {
    DetailPrimary = 0,
    DetailSecondary,
    DetailAlternative,
    DetailExample,
    DetailBanked,
    DetailCredits,
    DetailCustom,
    DetailPrimaryAudio,
    DetailSecondaryAudio,
    DetailImage,
};
constexpr int DetailRowCount = 10;

// The category box: 0 is the "Select Category" prompt, 1 … 17 the listed categories, 18 the hot
// list. The tag of a box index; "" for the prompt and any other index.
QString tagOfBoxIndex(int index);

// One grid row (ColumnCount texts, column 0 unused) for a word of `category`: texts trimmed,
// numbers as decimal text, the recorded flags as "Yes"/"No", no picture for a custom category.
QStringList rowOf(const CategoryTable::Word &word, const CategoryLayout::Category &category);

// Rows in ascending order of their primary text, letter case ignored; equal texts keep their
// order.
void sortByPrimary(QList<QStringList> &rows);

// Whether `text` (a grid cell) passes the filter: the trimmed filter text occurs in it, letter
// case ignored. An empty filter passes everything.
bool passesFilter(const QString &text, const QString &filter);

// The most characters of the primary and secondary boxes: 57 in a phrase category, else 27.
int entryLength(bool phraseCategory);

// Characters as the learner sees them (grapheme clusters: an emoji, a letter with its accents),
// not UTF-16 code units.
int characterCount(const QString &text);

// An entry box's text after an edit turned `before` into `after`, kept to at most `limit`
// characters and `maxUnits` UTF-16 code units: what the edit inserted is cut to what fits, by
// whole characters, never inside one. An edit that fits is kept as it is; one that leaves no room
// (`before` is over the limit already) keeps `before`. `cursor`, when given, receives the
// position just after what was kept of the insertion.
QString limitEdit(const QString &before, const QString &after, int limit, int maxUnits,
                  int *cursor = nullptr);

// Whether the special-character buttons are offered for a learning language: not for english,
// chineses, chineset, greek, russian and arabic.
bool offersSpecialCharacters(const QString &learningLanguage);

// The caption of the learning language on the window's labels: interface text 445 when a
// Chinese language is learnt, otherwise the language itself.
QString learningCaption(const Session &session);

// The labels of the detail grid's column 0.
QStringList detailLabels(const Session &session);

// A box that must not be left empty when a new word is saved or recorded.
struct MissingText
{
    int box = 0; // 0 primary, 1 secondary
    QString language; // the language of that box
};
// The first of the primary and secondary texts that is empty after trimming.
std::optional<MissingText> missingText(const Session &session, const QString &primary,
                                       const QString &secondary);

// Where a grid row's audio is and whether it counts as present. A stock word has both sides
// (its stock files, or in the hot list the files it names); a learner's word has the files it
// names, present when recorded. A side whose file is not there is spoken by the synthetic voice
// when it can be.
struct RowAudio
{
    QString primaryPath;
    QString secondaryPath;
    bool primaryPresent = false;
    bool secondaryPresent = false;
    bool learnersWord = false;
    // A side without its recording whose word the synthetic voice speaks: its path is then the
    // spoken word (WordVoice), and it can be played.
    bool primarySpoken = false;
    bool secondarySpoken = false;
};
RowAudio audioOfRow(const Session &session, const CategoryLayout::Category &category,
                    const QStringList &row);

// The file a recording of one side of an existing learner's word goes to: p<n>.mp3 or s<n>.mp3
// below userDataFolder/audio/<tag>, n its audio number. Words that have no audio number of their
// own (imported words carry 0, and several may) must not share a file: such a word keeps the
// file it already names there, or gets p0-<k>.mp3 / s0-<k>.mp3 with the lowest k that neither
// exists nor is named by a record. `words` are the table's records. `namedElsewhere` are the
// files that records of other tables name (the hot list keeps the paths of the words it
// copied): p<n>.mp3 is not taken from them either, unless the word itself names it, in which
// case the other record is a copy of this word.
QString recordingFile(const Session &session, const QString &tag,
                      const QList<CategoryTable::Word> &words, int recordNumber,
                      WordMedia::Side side, const QStringList &namedElsewhere = {});
// The same for a word being added, which is not in `words` yet and will carry `audioNo`.
QString newWordRecordingFile(const Session &session, const QString &tag,
                             const QList<CategoryTable::Word> &words, int audioNo,
                             WordMedia::Side side, const QStringList &namedElsewhere = {});

// The learner's recordings that go with a deleted word of category `tag`: p<n>.mp3 and s<n>.mp3
// below userDataFolder/audio/<tag> (n its audio number) and the files its PrimAudio and SecAudio
// name there, except files that a remaining record or a record of another table
// (`namedElsewhere`) still names. `remaining` are the table's records after the deletion.
QStringList recordingsOfDeletedWord(const Session &session, const QString &tag,
                                    const CategoryTable::Word &deleted,
                                    const QList<CategoryTable::Word> &remaining,
                                    const QStringList &namedElsewhere = {});

// The recording files that the hot list's records name; what they name must outlive the words
// they were copied from. Empty for the hot list itself and when there is no hot list; nothing
// when the hot list cannot be read.
std::optional<QStringList> hotListRecordings(const Session &session, const QString &tag);

// Removes those of `paths` that exist; failures are ignored.
void deleteFiles(const QStringList &paths);

} // namespace ManageWords
