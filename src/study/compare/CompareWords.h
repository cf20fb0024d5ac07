#pragma once

#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"
#include "words/WordMedia.h"

#include <QList>
#include <QString>
#include <QStringList>

struct Session;

// The words of the compare window and its counts of recorded words, without widgets.
//
// A category's words are said in the language of the grid's second column (the learning
// language when the learner sees the primary word first, otherwise the primary language); the
// reference is the word's own audio in that language and the learner's recording lies in
// userDataFolder/audio/compare/<tag>/ (recordingNames). A word whose Compared field reads "Yes"
// has been recorded.
namespace CompareWords {

struct Row
{
    int recordNumber = 0;
    int audioNo = 0;
    QString said; // the word to say
    QString other; // the word in the other language
    bool compared = false;
    // The word's audio in that language, or the word spoken by the synthetic voice when it has
    // none (WordVoice); "" when neither.
    QString reference;
    QString own;
};

// The side of the word the learner says.
WordMedia::Side saidSide(const Session &session);

// The name (without ".mp3") of the learner's recording of each of `words` (a table's records),
// in order. A word that has its audio number to itself (WordMedia::ownAudioNumbers) records
// into <AudioNo>; imported and spread words carry 0 and several words may share a number, so
// any other word records into "0-" + a key of its primary and secondary texts, which moves with
// the word when the table is shuffled; the second and later words with the same texts add
// "-2", "-3" ….
QStringList recordingNames(const QList<CategoryTable::Word> &words);

// One row per word, in table order.
QList<Row> rows(const Session &session, const CategoryLayout::Category &category,
                const QList<CategoryTable::Word> &words);

// The recorded words of the 17 word categories (the hot list is not compared), in index order.
struct Counts
{
    QList<int> categories; // 17 entries
    int total = 0;
    // One message per table that could not be counted (it counts 0): a missing table as
    // path + " is Missing, Unable to continue", a damaged one by its error.
    QStringList problems;
};
Counts countAll(const Session &session);

// The count table, userDataFolder/uwr.dbf: one record, one integer field per category.
QString countTablePath(const Session &session);
QList<dbf::FieldSpec> countTableFields();
// Writes the count of category `position` (0 … 16), creating the table when it is missing.
// Throws dbf::Error.
void writeCount(const Session &session, int position, int count);

} // namespace CompareWords

// The steps of a recording session and of a playback session over the rows of a category.
//
//     CompareSteps steps(rows);
//     steps.startRecording(start);          // the reference of steps.current() plays, then the
//     ... OK: steps.recorded(); if (steps.pastEnd()) finish; else next reference
//     steps.startPlayback(start);
//     ... each tick: const auto slot = steps.nextSlot(); if (slot.ended) finish; else play
class CompareSteps
{
public:
    enum class Mode { Idle, Recording, Playing };

    struct Slot
    {
        bool ended = false;
        bool own = false; // the learner's recording, else the reference
        int row = 0; // 1-based
        QString path;
    };

    CompareSteps() = default;
    explicit CompareSteps(QList<CompareWords::Row> rows);

    void setRows(QList<CompareWords::Row> rows);
    const QList<CompareWords::Row> &rows() const { return m_rows; }
    int wordCount() const { return int(m_rows.size()); }
    int recordedCount() const;

    Mode mode() const { return m_mode; }
    // 1-based; past the last row when a session has gone through every word.
    int currentWord() const { return m_current; }
    bool pastEnd() const { return m_current > wordCount(); }
    const CompareWords::Row &current() const { return m_rows.at(m_current - 1); }

    // Starts at `startWord` (1 … words; anything else starts at 1).
    void startRecording(int startWord);
    // The current word has been recorded: it is marked and the session moves to the next word.
    // True when the word was not marked before.
    bool recorded();

    void startPlayback(int startWord);
    // The next slot: the reference of the current word, then the learner's recording, then the
    // next word; `ended` past the last word.
    Slot nextSlot();

    void stop();
    void clearMarks();

private:
    int firstWord(int startWord) const;

    QList<CompareWords::Row> m_rows;
    Mode m_mode = Mode::Idle;
    int m_current = 1;
    bool m_ownNext = false;
};
