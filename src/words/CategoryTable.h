#pragma once

#include "core/dbf/DatabaseKey.h"
#include "words/CategoryLayout.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QRandomGenerator;
class RemovedWordsTable;
struct Session;

// The word table of one category (tag + ".dbf" in the learner's data folder, encrypted), and
// every operation the windows perform on it. The object only names the table: each operation
// opens the table, works and closes it again, so nothing stays open across a user action.
//
// Failures throw dbf::Error naming the table's full path. A table that does not exist gives
// ErrorKind::NotFound; a damaged table gives Corrupt or NotDbase, a table of another key
// WrongKey, and a table with too few fields for the operation Corrupt. Rewrites of the whole
// table (delete, empty, shuffle) replace the file in one step, so a failure leaves the table as
// it was.
class CategoryTable
{
public:
    // Category tables have 26 fields; the hot list has 23, with its picture fields at 22 and 23.
    enum class Layout { Category, HotList };

    struct Counts
    {
        int total = 0;
        int banked = 0;
        int notBanked() const { return total - banked; }
        bool operator==(const Counts &) const = default;
    };

    // The counts of the 18 categories in index order, and their sums.
    struct Recount
    {
        QList<Counts> categories;
        Counts all;
    };

    // One record, texts trimmed. A flag is true when its field reads "Yes" after trimming; any
    // other value ("yes", "No", "") is false.
    struct Word
    {
        int recordNumber = 0;
        int wordNo = 0;
        int audioNo = 0;
        QString primary;
        QString secondary;
        QString alternative;
        QString example;
        bool banked = false;
        int credits = 0;
        QString annotation;
        bool primRecorded = false;
        bool secRecorded = false;
        QString primOriginal;
        QString secOriginal;
        bool custom = false;
        bool compared = false;
        QString primAudio;
        QString secAudio;
        QString image;
        QString imageSet;
    };

    // A word as the learner enters it. A recording is the path of the file recorded for that
    // side in this session; empty when none was made.
    struct Entry
    {
        QString primary;
        QString secondary;
        QString alternative;
        QString example;
        QString primaryRecording;
        QString secondaryRecording;
    };

    struct Added
    {
        int recordNumber = 0;
        int audioNumber = 0;
    };

    // The outcome of a test for one word.
    struct Banking
    {
        int recordNumber = 0;
        bool banked = false;
        int credits = 0;
    };

    // Called after each record of a long loop with the records done and the total, so that a
    // window can repaint.
    using Progress = std::function<void(int done, int total)>;

    // The table of category `name` in the session's data folder, with the session's key. `name`
    // is a tag or a display-cased entry ("GettingStarted", "Hotlist", "misc 1"), with or
    // without ".dbf"; the file is found whatever its letter case. The hot list's tag selects
    // the hot list layout.
    CategoryTable(const Session &session, const QString &name);
    CategoryTable(const QString &path, const dbf::DatabaseKey &key, Layout layout);

    // The path of the table of `name` (as above) in `dataFolder`, found whatever the letter
    // case; when no such file exists, the path it would have.
    static QString pathIn(const QString &dataFolder, const QString &name);

    const QString &path() const { return m_path; }
    Layout layout() const { return m_layout; }
    // The category the table belongs to; nullptr for a table opened by path or by a name that
    // is none of the 18 tags.
    const CategoryLayout::Category *category() const { return m_category; }
    bool exists() const;

    // Records, and records whose Banked field is "Yes".
    Counts countWords() const;
    // The lowest positive number that no record uses as AudioNo; 1 for an empty table.
    int nextAudioNumber() const;

    QList<Word> readWords() const;
    std::optional<Word> readWord(int recordNumber) const;

    // Appends a learner's word numbered with the next audio number (WordNo = AudioNo): not
    // banked, no credits, Custom "Yes", Compared "No", a side recorded when its recording path
    // is given.
    Added addWord(const Entry &entry) const;
    // Writes the four texts of record `recordNumber`, and the recording of a side when one is
    // given. False (nothing written) when there is no such record.
    bool editWord(int recordNumber, const Entry &entry) const;
    // Deletes record `recordNumber`; later records move up by one. False when there is none.
    bool deleteWord(int recordNumber) const;
    // For a word that a test removes: adds its two texts to rem.dbf (created when missing),
    // then deletes the record. False (nothing changed) when there is no such record.
    bool removeWord(int recordNumber, const QString &questionText, const QString &answerText,
                    const RemovedWordsTable &removedWords) const;
    // Every record: not banked, no credits, SpareFlag "N".
    void resetBanked(const Progress &progress = {}) const;
    // Puts the records in a random order: each record gets a key from 1 to 10000 and the words
    // are written back sorted by key (equal keys keep their order). Fields 17, 18 and 22 to 24
    // of a category table stay with the record position. False when the table has fewer than
    // two records and nothing was done. Without a generator the system's is used.
    bool shuffle(QRandomGenerator &random) const;
    bool shuffle() const;
    // Removes every record.
    void empty() const;
    // Writes Banked and Credits of the records given; records that do not exist are skipped.
    // Returns the number of records written.
    int setBanking(const QList<Banking> &updates) const;
    // Compared "Yes" on one record (false when there is none), or "No" on every record.
    bool setCompared(int recordNumber) const;
    void clearCompared() const;

    // The counts of all 18 category tables of the session's data folder, as the main window
    // shows them. Stops at the first table that is missing or cannot be read with the error
    // of that table.
    static Recount countAll(const Session &session);

    // Field positions of the pictures and the number of fields of a layout.
    static int imageField(Layout layout);
    static int imageSetField(Layout layout);
    static int fieldCount(Layout layout);

private:
    QString m_path;
    dbf::DatabaseKey m_key;
    Layout m_layout = Layout::Category;
    const CategoryLayout::Category *m_category = nullptr;
};
