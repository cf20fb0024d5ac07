/*
 * Walks one play list slot by slot for the practice window and keeps no widgets of its own. start
 * stores a copy of the list and resets the cursor. Each call to next maps the cursor slot to an
 * entry through PracticePlayList::entryForSlot, fills a Step, and advances. A stop request and the
 * loop flag decide what happens at the end of the list.
 */
#include "study/practice/PracticePlayer.h"

void PracticePlayer::start(const PracticePlayList &list, bool primaryFirst)
{
    m_list = list;
    m_primaryFirst = primaryFirst;
    m_playIndex = 0;
    m_secondOfPair = false;
    m_stopRequested = false;
}

// Keeps the list and the word order, so a following next begins again at the first slot.
void PracticePlayer::reset()
{
    m_playIndex = 0;
    m_secondOfPair = false;
    m_stopRequested = false;
}

PracticePlayer::Step PracticePlayer::next(bool loop, bool playPrimary)
{
    Step step;
    const auto &entries = m_list.entries();
    // The stop request is checked before the wrap-around, so looping never overrides a stop, and
    // an empty list ends at the first call.
    if (m_stopRequested || entries.isEmpty()) {
        step.ended = true;
        return step;
    }
    if (m_playIndex >= entries.size()) {
        if (!loop) {
            step.ended = true;
            return step;
        }
        m_playIndex = 0;
        m_secondOfPair = false;
    }

    step.entryIndex = PracticePlayList::entryForSlot(m_playIndex, m_primaryFirst);
    step.entry = entries.at(step.entryIndex);
    // Both entries of a pair carry the same two words, so the order follows only the session's
    // language order and not which entry is heard.
    step.firstWord = m_primaryFirst ? step.entry.primary : step.entry.secondary;
    step.secondWord = m_primaryFirst ? step.entry.secondary : step.entry.primary;
    // Pairs always start at even slots, whichever entry entryForSlot picks for them.
    step.firstOfPair = m_playIndex % 2 == 0;
    step.heard = PracticePlayList::isHeard(step.entry, playPrimary);
    m_secondOfPair = !step.firstOfPair;
    ++m_playIndex;
    return step;
}

QString PracticePlayer::firstWord() const
{
    if (m_list.isEmpty())
        return {};
    // The first entry is the first pair of the first session word, and its countdown equals the
    // number of session words.
    const auto &entry = m_list.entries().constFirst();
    return m_primaryFirst ? entry.primary : entry.secondary;
}

QString PracticePlayer::secondWord() const
{
    if (m_list.isEmpty())
        return {};
    const auto &entry = m_list.entries().constFirst();
    return m_primaryFirst ? entry.secondary : entry.primary;
}

int PracticePlayer::firstCountdown() const
{
    return m_list.isEmpty() ? 0 : m_list.entries().constFirst().countdown;
}
