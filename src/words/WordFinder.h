#pragma once

#include "words/WordMedia.h"

#include <QList>
#include <QString>
#include <QStringList>

struct Session;

// Looking words up across the learner's categories at once: the 14 stock categories and the
// three own lists (never the hot list), and on request the words removed during tests (rem.dbf).
// Tables are taken by name; a missing one is skipped, one that cannot be read is named in the
// outcome's problems and the search goes on with the others.
namespace WordFinder {

// Which language's words are searched: the primary language's or the learning language's.
enum class Side { Primary, Secondary };

struct Query
{
    Side side = Side::Primary;
    // Lower-cased, not trimmed: a key with a blank at either end never equals a stored word.
    QString text;
    bool wholeWord = false; // the word equals the key (letter case ignored), else contains it
    bool viewAll = false; // every word that is not empty, whatever the text
    bool includeRemoved = false;
};

// One found word.
struct Result
{
    QString primary;
    QString secondary;
    QString pictureName; // Image; empty for own lists and removed words
    QString archiveName; // the archive of the picture (the category's tag)
    QString source; // the table's file name ("food.dbf"), or RemovedSource
    QString tag; // the category's tag; empty for a removed word
    // What decides where the word's audio is (see translationAudio).
    int audioNo = 0;
    bool custom = false;
    bool primRecorded = false;
    bool secRecorded = false;
    QString primAudio; // read for a learner's word only
    QString secAudio;

    bool removed() const { return tag.isEmpty(); }
    const QString &searched(Side side) const { return side == Side::Primary ? primary : secondary; }
    const QString &translation(Side side) const
    {
        return side == Side::Primary ? secondary : primary;
    }
};

inline const QString RemovedSource = QStringLiteral("Word Removed");

struct Outcome
{
    QList<Result> results; // sorted by the primary word (letter case ignored), table order kept
    QStringList problems; // one message per table that could not be read
};

// The tags of the tables searched, in the order they are read (categories 1 to 17).
QStringList searchedTags();

Outcome search(const Session &session, const Query &query);

// The audio of a found word's translation (the other side than `side`), by the rules of
// WordMedia::audio: a learner's word in a stock category plays his own recording. Nothing for a
// removed word. Found only when asked, so that a search does not look for thousands of files.
WordMedia::Audio translationAudio(const Session &session, const Result &result, Side side);

} // namespace WordFinder
