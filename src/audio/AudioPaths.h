#pragma once

#include <QString>

struct Session;

// Where the program's sound files are. Every path is found whatever the letter case of the
// installed folders and files; parts that do not exist are kept as given, so a result is also
// the path to create.
namespace AudioPaths {

// The file-name prefix of a category's stock audio by its tag (any letter case): "home" h,
// "clothes" s, "countries" c, "firstphrases" p, "food" f, "gettingstarted" g, "misc 1" ma,
// "misc 2" mb, "misc 3" mc, "numbers" n, "body" b, "thetime" t, "verbs" v, "verbsusage" u; any
// other tag has none.
QString stockPrefix(const QString &categoryTag);

// The stock audio of word `audioNo` of a category in `language`:
// programParent/audio/<language>/<tag>/<prefix><audioNo>.mp3.
QString stockAudio(const Session &session, const QString &language, const QString &categoryTag,
                   int audioNo);

// A compare recording: userDataFolder/audio/compare/<tag>/<audioNo>.mp3.
QString compareRecording(const Session &session, const QString &categoryTag, int audioNo);
// A compare recording by its name without ".mp3": userDataFolder/audio/compare/<tag>/<name>.mp3.
QString compareRecording(const Session &session, const QString &categoryTag, const QString &name);

// A pause clip of 1 … 5 seconds: programParent/audio/misc/<seconds>.mp3.
QString pauseClip(const Session &session, int seconds);

// The folder of the feedback sounds, programParent/audio/sounds, and a file in it.
QString soundsFolder(const Session &session);
QString feedbackSound(const Session &session, const QString &fileName);

// The microphone test recording, programFolder/miketest.mp3.
QString micTestRecording(const Session &session);

// The sound played after a mixer level is set, programFolder/ding.wav.
QString mixerDing(const Session &session);

} // namespace AudioPaths
