#pragma once

#include <QString>

struct Session;

// The sounds played after an answer and at the end of a round or a test. Each event has a
// setting under userName\General\Sounds naming a file of programParent/audio/sounds without its
// extension; "None" in any case, or an empty value, means no sound.
namespace FeedbackSounds {

// The settings section: userName\General\Sounds.
QString section(const Session &session);

// Writes the default sounds (Correct "Till", Incorrect "Gasp", EndOfRound "Gong", EndOfSession
// "Cheer") and SoundsSet "1" when SoundsSet reads "0" (or is absent). Called when a test loads.
void writeDefaults(Session &session);

// True for a value that means no sound: empty or "none" in any letter case.
bool isNone(const QString &value);

struct Choice
{
    QString value; // the setting as read
    bool none = false; // no sound is chosen
    // The .mp3 file when it exists, else the .wav file when it exists, else the .wav path that
    // was looked for last.
    QString path;
    bool found = false;
};

// The sound chosen for `eventKey` ("correct", "incorrect", "endofround", "endofsession"; the
// setting of that name) and where its file is, found whatever the letter case of the folders
// and file.
Choice find(const Session &session, const QString &eventKey);

} // namespace FeedbackSounds
