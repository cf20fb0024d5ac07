/*
 * Turns a category's table words into the word list shown to the learner and the play list of
 * recordings, and maps play slots to entries. build makes two passes over the same words with the
 * same banked filter and numbering: the first fills the rows and counts the qualifying words, and
 * the second adds each session word's entries once its row count is known. entryForSlot and
 * isHeard are used by the player while it walks the list.
 */
#include "study/practice/PracticePlayList.h"

#include "audio/WordVoice.h"
#include "core/session/Session.h"

#include <algorithm>

namespace L = CategoryLayout;

namespace {

QString flag(bool value)
{
    return value ? L::Yes : L::No;
}

} // namespace

PracticePlayList PracticePlayList::build(const Session &session, const L::Category &category,
                                         const QList<CategoryTable::Word> &words,
                                         const Options &options)
{
    PracticePlayList list;
    list.m_options = options;
    // A start word or repeat count below 1 is raised to 1, so the numbering and the repeat loop
    // always have a valid lower bound.
    list.m_options.startWord = std::max(1, options.startWord);
    list.m_options.repeats = std::max(1, options.repeats);
    list.m_totalRecords = int(words.size());
    const bool hotList = category.index == L::HotList;

    for (const CategoryTable::Word &word : words) {
        if (!options.includeBanked && word.banked)
            continue;
        // Every qualifying word is counted, including those before the start word, so
        // qualifyingWords() exceeds sessionWords() by startWord - 1 whenever the list reaches that
        // far.
        const int number = ++list.m_qualifying;
        if (number < list.m_options.startWord)
            continue;

        Row row;
        row.number = number;
        row.primary = word.primary;
        row.secondary = word.secondary;
        row.alternative = word.alternative;
        row.example = word.example;
        // Only a custom word can show "No"; any other word is reported as recorded whatever its
        // recorded fields hold.
        row.primaryRecorded = flag(!word.custom || word.primRecorded);
        row.secondaryRecorded = flag(!word.custom || word.secRecorded);
        row.image = word.image;
        // The picture archive name is kept only for the hot list, where each word can come from a
        // different set.
        if (hotList)
            row.imageSet = word.imageSet;
        list.m_rows << row;
    }

    // Each session word's entries, its countdown counting down to 1 at the last word.
    const WordVoice::Speaker speaker(session);
    const int sessionWords = int(list.m_rows.size());
    int wordIndex = 0;
    for (const CategoryTable::Word &word : words) {
        if (!options.includeBanked && word.banked)
            continue;
        if (++wordIndex < list.m_options.startWord)
            continue;
        // For example, with startWord 3 and 6 session words, wordIndex 3 gives 6 - 0 = 6 and
        // wordIndex 8 gives 6 - 5 = 1.
        const int countdown = sessionWords - (wordIndex - list.m_options.startWord);
        QString archive;
        // The hot list takes each word's own image set, a stock category uses its tag, and any
        // other category leaves the archive empty.
        if (hotList)
            archive = word.imageSet;
        else if (category.isStock())
            archive = category.tag;
        // Each repeat adds one pair, so the list holds sessionWords × repeats × 2 entries, with
        // the primary entry at an even index and the secondary one at the odd index after it.
        for (int repeat = 0; repeat < list.m_options.repeats; ++repeat) {
            for (const WordMedia::Side side :
                 { WordMedia::Side::Primary, WordMedia::Side::Secondary }) {
                const WordMedia::Audio audio = WordMedia::audio(session, category, word, side);
                Entry entry;
                entry.side = side;
                // A word without its recording is spoken by the synthetic voice.
                const bool primary = side == WordMedia::Side::Primary;
                entry.audioPath
                    = speaker.sound(audio.available ? audio.path : QString(),
                                    primary ? session.primaryLanguage : session.learningLanguage,
                                    primary ? word.primary : word.secondary);
                entry.primary = word.primary;
                entry.secondary = word.secondary;
                entry.pictureName = word.image;
                entry.archiveName = archive;
                entry.countdown = countdown;
                list.m_entries << entry;
            }
        }
    }
    return list;
}

int PracticePlayList::entryForSlot(int playIndex, bool primaryFirst)
{
    if (primaryFirst)
        return playIndex;
    // Swaps the two entries of a pair: slot 0 gives entry 1, slot 1 gives entry 0, slot 4 gives 5.
    // The list length is always even, so the odd partner of the last even slot exists.
    return playIndex % 2 == 0 ? playIndex + 1 : playIndex - 1;
}

bool PracticePlayList::isHeard(const Entry &entry, bool playPrimary)
{
    // An empty path means there is neither a recording nor a synthetic voice for the entry,
    // whatever the language setting is.
    if (entry.audioPath.isEmpty())
        return false;
    return playPrimary || entry.side == WordMedia::Side::Secondary;
}
