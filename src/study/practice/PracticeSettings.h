#pragma once

#include <QString>

struct Session;

// The practice player's preferences, kept per language pair under pairSection\Practice. Values
// out of range are brought into range when read, so a hand-edited or damaged settings file
// never leaves the window without a category, a repeat count or a gap.
struct PracticeSettings
{
    static constexpr int MinRepeats = 1;
    static constexpr int MaxRepeats = 8;
    static constexpr int MinGap = 1;
    static constexpr int MaxGap = 5;

    int lastPractice = 0; // position in the category list, 0 … 17
    int repeats = 1; // how often each word's pair is played
    int gap = 1; // seconds between the player's checks
    bool playPrimary = true;
    bool includeBanked = false;
    bool primaryFirst = false;

    static QString section(const Session &session);
    static PracticeSettings read(const Session &session);
    void write(Session &session) const;
};
