#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Writes a practice MP3: a sequence of sound clips and silences decoded, mixed to mono,
// resampled to 44,100 Hz where needed and encoded once, as mono MPEG-1 Layer III at a constant
// 128 kbit/s with a single Info frame, so every player hears exactly the samples written.
//
// The sound is streamed clip by clip; the whole file is never held in memory. The file, and
// each of its copies, is written under a hidden temporary name in the destination folder and
// renamed only when all of them are whole, so a failure or a cancel leaves the folder as it was.
namespace PracticeMp3 {

constexpr int SampleRate = 44100;

// One piece of the sequence: a sound file, or `silenceFrames` samples of silence.
struct Item
{
    QString clipPath; // a clip's file; an empty path is a clip that cannot be read
    qint64 silenceFrames = 0;
    bool silent = false;

    static Item clip(const QString &path) { return { path, 0, false }; }
    static Item silence(double seconds)
    {
        return { QString(), qint64(seconds * SampleRate), true };
    }
    bool isSilence() const { return silent; }
    bool operator==(const Item &) const = default;
};

struct Request
{
    QList<Item> items;
    QString folder; // must exist
    QString baseName; // the file name without ".mp3", as fileBaseName gives it
    int copies = 1;
};

enum class Outcome {
    Done,
    ClipFailed, // a clip is missing or does not decode: `clipPath` names it
    WriteFailed, // the folder cannot be written, the disk is full, a write or rename failed
    Cancelled,
};

struct Result
{
    Outcome outcome = Outcome::Done;
    QString clipPath; // the clip that failed
    int failedItem = -1; // its position in the request's items
    QString detail; // why, for the message's last line
    QStringList files; // the files written, in copy order (only when Done)
    qint64 frames = 0; // samples of the file written
};

// Called after each item with the items done and the count.
using Progress = std::function<void(int done, int total)>;

// A category's display name as a file name: "/", "\" and control characters become "_"; "."
// and ".." (no names) become "_" and "__"; an empty name becomes "_".
QString fileBaseName(const QString &displayName);

// The file names of `copies` copies: "<base>.mp3" for one, "<base>1.mp3" … "<base>N.mp3" else.
QStringList fileNames(const QString &baseName, int copies);

// Builds the file. `cancel`, when set by another thread, stops the build within one piece of
// decoding. Runs on any thread; touches nothing but the request's files.
Result build(const Request &request, const std::atomic_bool *cancel = nullptr,
             const Progress &progress = {});

} // namespace PracticeMp3
