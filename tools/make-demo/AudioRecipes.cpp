/*
 * Builds the recipes that turn a word or a sox effect string into a sound file, each recipe being
 * a MediaJob: a list of Commands (program, arguments, input bytes), a file extension and the
 * target paths, with working and output paths written as the placeholders {work} and {out}.
 * Speech, feedback sounds and pauses all go through toMp3, which first has a program write
 * {work}/sound.wav and then has lame encode that file to {out}. Only ding writes its WAV straight
 * to {out}. An unknown language or sound name throws BuildError before any command is built.
 */
#include "make-demo/AudioRecipes.h"

#include "make-demo/BuildError.h"

#include <QHash>

namespace AudioRecipes {

namespace {

// These names are also what programs() reports, so the build can check that each one is available
// before any job is queued.
const QString Espeak = QStringLiteral("espeak-ng");
const QString Lame = QStringLiteral("lame");
const QString Sox = QStringLiteral("sox");

// Slower than espeak-ng's default, for learners.
const QString WordsPerMinute = QStringLiteral("140");

// The third part is empty because lame reads the WAV named among its arguments and needs no input
// bytes; --resample 44.1 with -b 128 gives every MP3 the same 44,100 Hz, 128 kbit/s form whatever
// rate the WAV has.
Command encode(const QString &wav)
{
    return { Lame,
             { QStringLiteral("--quiet"), QStringLiteral("--resample"), QStringLiteral("44.1"),
               QStringLiteral("-b"), QStringLiteral("128"), wav, QStringLiteral("{out}") },
             {} };
}

// sox synthesising from `channels` tones into one 16-bit mono channel at 22,050 Hz; pluck tones
// need 44,100 Hz, so they are made at that rate and resampled.
Command synth(int channels, const QString &output, const QString &effects)
{
    // The input side is a null input (-n) of `channels` channels at 44,100 Hz, one tone per
    // channel, and the output side is 22,050 Hz, 16-bit, one channel, so sox mixes the tones down;
    // for Till, pluck E6 and pluck A6 take channels 1 and 2, and "delay 0 0.12" starts the second
    // 0.12 s later.
    QStringList arguments
        = { QStringLiteral("-r"),      QStringLiteral("44100"), QStringLiteral("-c"),
            QString::number(channels), QStringLiteral("-n"),    QStringLiteral("-r"),
            QStringLiteral("22050"),   QStringLiteral("-c"),    QStringLiteral("1"),
            QStringLiteral("-b"),      QStringLiteral("16"),    output };
    // Splitting on single spaces means no effect argument may contain a space; SkipEmptyParts
    // drops doubled spaces, so "trim 0 3" yields exactly three arguments.
    arguments << effects.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return { Sox, arguments, {} };
}

// The two commands run in this order because encode reads the {work}/sound.wav that makeWav must
// write.
MediaJob toMp3(const Command &makeWav, const QString &target)
{
    return { { makeWav, encode(QStringLiteral("{work}/sound.wav")) },
             QStringLiteral(".mp3"),
             { target } };
}

} // namespace

QStringList programs()
{
    return { Espeak, Lame, Sox };
}

QString voiceOf(const QString &language)
{
    // Keys are lower case and the lookup lowers the language, so "Spanish" and "SPANISH" both give
    // "es"; QHash::value returns an empty string for any other language.
    static const QHash<QString, QString> voices = {
        { QStringLiteral("english"), QStringLiteral("en") },
        { QStringLiteral("spanish"), QStringLiteral("es") },
        { QStringLiteral("french"), QStringLiteral("fr") },
        { QStringLiteral("german"), QStringLiteral("de") },
        { QStringLiteral("italian"), QStringLiteral("it") },
        { QStringLiteral("portuguese"), QStringLiteral("pt") },
    };
    return voices.value(language.toLower());
}

MediaJob speech(const QString &language, const QString &text, const QString &target)
{
    const QString voice = voiceOf(language);
    if (voice.isEmpty())
        throw BuildError(QStringLiteral("no voice for %1").arg(language));
    // -s sets 140 words per minute, -w writes the WAV to the working file, and --stdin with -b 1
    // makes espeak-ng read the text as UTF-8 from the input bytes, which is the third part here.
    const Command speak = { Espeak,
                            { QStringLiteral("-v"), voice, QStringLiteral("-s"), WordsPerMinute,
                              QStringLiteral("-b"), QStringLiteral("1"), QStringLiteral("-w"),
                              QStringLiteral("{work}/sound.wav"), QStringLiteral("--stdin") },
                            text.toUtf8() };
    return toMp3(speak, target);
}

MediaJob feedbackSound(const QString &name, const QString &target)
{
    // Each channel count equals the number of tones in its effects (two plucks, noise plus sine,
    // four sines, four plucks), so each tone gets its own input channel; unlike voiceOf, these
    // names are matched case-sensitively.
    static const QHash<QString, std::pair<int, QString>> recipes = {
        // a two-note bell for a right answer
        { QStringLiteral("Till"),
          { 2,
            QStringLiteral("synth 0.8 pluck E6 pluck A6 delay 0 0.12 fade q 0.002 0.8 0.3 "
                           "vol 0.8") } },
        // a breath with a falling tone for a wrong answer
        { QStringLiteral("Gasp"),
          { 2,
            QStringLiteral("synth 0.45 pinknoise sine 392-233 band 1000 1500 "
                           "fade h 0.08 0.45 0.2 vol 0.6") } },
        // a low chord dying away at the end of a round
        { QStringLiteral("Gong"),
          { 4,
            QStringLiteral("synth 3 sine 98 sine 196.7 sine 261.6 sine 329.2 "
                           "fade q 0.005 3 2.9") } },
        // a rising arpeggio at the end of a session
        { QStringLiteral("Cheer"),
          { 4,
            QStringLiteral("synth 1.4 pluck C5 pluck E5 pluck G5 pluck C6 "
                           "delay 0 0.12 0.24 0.36 fade q 0.002 1.4 0.4 vol 0.8") } },
    };
    const auto recipe = recipes.constFind(name);
    if (recipe == recipes.constEnd())
        throw BuildError(QStringLiteral("no recipe for the sound %1").arg(name));
    return toMp3(synth(recipe->first, QStringLiteral("{work}/sound.wav"), recipe->second), target);
}

MediaJob pause(int seconds, const QString &target)
{
    // A single silent channel cut to length: with a null input, "trim 0 3" yields three seconds of
    // silence.
    return toMp3(
        synth(1, QStringLiteral("{work}/sound.wav"), QStringLiteral("trim 0 %1").arg(seconds)),
        target);
}

MediaJob ding(const QString &target)
{
    // Unlike the other sounds, ding is one sox command writing straight to {out} with no lame
    // step, hence the ".wav" extension.
    return { { synth(2, QStringLiteral("{out}"),
                     QStringLiteral("synth 1 sine 1318.5 sine 2637 fade q 0.002 1 0.95 vol 0.8")) },
             QStringLiteral(".wav"),
             { target } };
}

} // namespace AudioRecipes
