#pragma once

#include "audio/PracticeMp3Builder.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct Session;

// The practice MP3 window's preferences, per language pair under pairSection\MP3. Values out of
// range read as their defaults, so a hand-edited settings file never gives a pause of 0 seconds
// or a thousand copies.
struct PracticeMp3Settings
{
    static constexpr int MinGap = 1;
    static constexpr int MaxGap = 5;
    static constexpr int DefaultGap = 2;
    static constexpr int MinCopies = 1;
    static constexpr int MaxCopies = 100;

    bool primaryFirst = true;
    bool includeBanked = false;
    int gap = DefaultGap; // seconds of pause after a word's first clip
    int lastCategory = 0; // position in the category list, 0 … 17
    int copies = 1;
    QString fileLocation; // the destination folder
    int wordsWanted = 50; // the first range's size, from the user options

    static PracticeMp3Settings read(const Session &session);
    void write(Session &session) const;

    // The number of copies in a copies box's text: a whole number from 1 to 100, else nothing.
    static std::optional<int> copiesFrom(const QString &text);
};

// The range of words chosen, numbered from 1 among the eligible words of the category.
struct PracticeMp3Range
{
    int eligible = 0;
    int start = 1;
    int finish = 0;
    bool allWords = false;

    int wanted() const { return eligible == 0 ? 0 : finish - start + 1; }

    // A category (re)loaded with `eligible` words: start 1, finish the wanted size capped at
    // the count, every word when all words are chosen.
    void reset(int eligibleWords, int wordsWanted);
    // A start or finish chosen. False, and the range as it was, when the finish comes before
    // the start; a range that reaches every word becomes "all words".
    bool choose(int newStart, int newFinish);
    // The whole category.
    void chooseAll();
};

// The words of the range and the sequence of the practice MP3: for each word its first-language
// clip and the pause (left out when that clip is missing), then its other-language clip and one
// second of silence. A clip whose recording is missing is the word spoken by the synthetic voice
// (WordVoice) when its language has one.
class PracticeMp3Plan
{
public:
    struct Word
    {
        int number = 0; // among the eligible words
        QString first; // the word's text in the first language heard
        QString second;
        QString firstClip; // empty when the word has no first clip
        QString secondClip; // as found; it may be missing, which fails the build
    };

    struct Options
    {
        bool includeBanked = false;
        bool primaryFirst = true;
        int gap = PracticeMp3Settings::DefaultGap;
        int start = 1;
        int finish = 0;
    };

    static int eligibleCount(const QList<CategoryTable::Word> &words, bool includeBanked);
    static PracticeMp3Plan build(const Session &session, const CategoryLayout::Category &category,
                                 const QList<CategoryTable::Word> &words, const Options &options);

    const QList<Word> &words() const { return m_words; }
    const Options &options() const { return m_options; }
    // The builder's sequence.
    QList<PracticeMp3::Item> items() const;
    // The clips heard in the preview, in order, without pauses.
    QStringList previewList() const;
    // The word whose clip is item `index` of items().
    const Word *wordOfItem(int index) const;

    // The words whose other-language clip is not there (no file named, or no such file); a
    // build fails on them.
    QList<Word> wordsWithoutSound() const;
    // The plan without those words.
    PracticeMp3Plan withoutWordsWithoutSound() const;

private:
    Options m_options;
    QList<Word> m_words;
};
