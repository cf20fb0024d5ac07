#pragma once

#include "study/practice/PracticePlayList.h"

#include <QString>

// The steps of a practice session over a play list, without widgets: the window starts a
// session, asks for the next step whenever the previous recording has finished, and shows and
// plays what the step says.
//
//     player.start(list, primaryFirst);
//     ... each time the polled recording has finished:
//     const PracticePlayer::Step step = player.next(loop, playPrimary);
//     if (step.ended) endSession(); else show and play step.entry
class PracticePlayer
{
public:
    struct Step
    {
        bool ended = false; // the session is over; nothing to play
        int entryIndex = -1; // the entry of the play list heard now
        PracticePlayList::Entry entry;
        QString firstWord; // the word of the pair heard first, then the other one
        QString secondWord;
        bool firstOfPair = false; // the pair starts here: its picture is shown
        bool heard = false; // the entry's recording is to be played
    };

    // A new session over `list` (copied), from its first entry.
    void start(const PracticePlayList &list, bool primaryFirst);

    // The step after the previous one. Past the last entry the session ends, or with `loop`
    // starts again at the first entry. A stop that was asked for ends the session either way.
    Step next(bool loop, bool playPrimary);

    // The words of the first pair as the session will hear them.
    QString firstWord() const;
    QString secondWord() const;
    int firstCountdown() const;

    // Asks the session to end at its next step.
    void requestStop() { m_stopRequested = true; }
    // Back to the state before a session.
    void reset();

    int playIndex() const { return m_playIndex; }
    bool secondOfPair() const { return m_secondOfPair; }
    bool primaryFirst() const { return m_primaryFirst; }
    const PracticePlayList &playList() const { return m_list; }

private:
    PracticePlayList m_list;
    int m_playIndex = 0;
    bool m_secondOfPair = false;
    bool m_primaryFirst = false;
    bool m_stopRequested = false;
};
