#pragma once

#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"
#include "words/WordMedia.h"

#include <QList>
#include <QString>

struct Session;

// The words of one practice session and the list of recordings the player works through.
//
// The qualifying words of a category are its records in table order, banked ones only when they
// are included; they are numbered from 1, and those from the start word on are the session
// words. The play list holds, for each session word, `repeats` pairs of entries: the
// primary-language recording, then the learning-language one. Every entry carries its word's
// countdown number, the number of session words still to come including its own.
class PracticePlayList
{
public:
    struct Options
    {
        bool includeBanked = false;
        int startWord = 1; // 1-based among the qualifying words
        int repeats = 1;
    };

    // One line of the word list.
    struct Row
    {
        int number = 0; // 1-based among the qualifying words
        QString primary;
        QString secondary;
        QString alternative;
        QString example;
        QString primaryRecorded; // "Yes"/"No"; "Yes" for a stock word
        QString secondaryRecorded;
        QString image;
        QString imageSet; // the hot list's picture archive; empty elsewhere
    };

    struct Entry
    {
        WordMedia::Side side = WordMedia::Side::Primary;
        // The recording, or the word spoken by the synthetic voice when it has none; empty when
        // neither can be heard.
        QString audioPath;
        QString primary;
        QString secondary;
        QString pictureName;
        QString archiveName; // the category's tag, the hot list's ImageSet, or empty
        int countdown = 0;
    };

    PracticePlayList() = default;

    // Builds the lists from the records of `category`'s table as read.
    static PracticePlayList build(const Session &session, const CategoryLayout::Category &category,
                                  const QList<CategoryTable::Word> &words, const Options &options);

    int totalRecords() const { return m_totalRecords; }
    int qualifyingWords() const { return m_qualifying; }
    int sessionWords() const { return int(m_rows.size()); }
    const Options &options() const { return m_options; }
    const QList<Row> &rows() const { return m_rows; }
    const QList<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The entry heard in slot `playIndex`: the entry itself when the primary language comes
    // first, else the other entry of its pair, so that each pair is heard learning language
    // first.
    static int entryForSlot(int playIndex, bool primaryFirst);
    // Whether an entry is heard: a learning-language recording always, a primary-language one
    // only when primary words are played; an entry without a recording never.
    static bool isHeard(const Entry &entry, bool playPrimary);

private:
    Options m_options;
    int m_totalRecords = 0;
    int m_qualifying = 0;
    QList<Row> m_rows;
    QList<Entry> m_entries;
};
