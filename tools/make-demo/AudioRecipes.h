#pragma once

#include "make-demo/MediaJobs.h"

#include <QString>
#include <QStringList>

// How each sound of the installation is made: speech by espeak-ng, tones by sox, and every MP3
// encoded by lame at a constant 128 kbit/s, resampled to 44,100 Hz (MPEG-1 Layer III, whose bitrate
// table the program's MP3 length uses).
namespace AudioRecipes {

// The programs the recipes run.
QStringList programs();

// The espeak-ng voice of a language ("Spanish" → "es"); "" for a language without one.
QString voiceOf(const QString &language);

// The word or phrase spoken in the voice of `language`, as an MP3 at `target`.
MediaJob speech(const QString &language, const QString &text, const QString &target);

// The four default feedback sounds.
inline const QStringList FeedbackSounds = { QStringLiteral("Till"), QStringLiteral("Gasp"),
                                            QStringLiteral("Gong"), QStringLiteral("Cheer") };
// One of FeedbackSounds as an MP3 at `target`.
MediaJob feedbackSound(const QString &name, const QString &target);

// `seconds` of silence as an MP3 at `target`.
MediaJob pause(int seconds, const QString &target);

// The short bell of the program folder, as a WAV file at `target`.
MediaJob ding(const QString &target);

} // namespace AudioRecipes
