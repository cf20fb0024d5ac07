#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

struct Session;

// The facts about the computer shown by the Diagnostics window and, on request, the archive
// gsDiag.zip for a support engineer: the facts, copies of the system tables (the archive
// password removed), a survey of the audio folders, the program's machine values, the
// installation logs, the version, the sound devices and the learner's own description, packed
// with the archive password. The parsers read the system's files as text, so they are tested
// on captured copies.
namespace Diagnostics {

struct Fact
{
    QString item;
    QString details;
};

// ---- the system's files
struct Processor
{
    int family = -1; // "cpu family"; -1 when the file has none (not an x86 processor)
    int model = 0;
    int stepping = 0;
    double mhz = 0; // "cpu MHz"
};
// The first processor of /proc/cpuinfo.
Processor parseCpuInfo(const QByteArray &text);

struct Memory
{
    qint64 totalKiB = 0;
    qint64 availableKiB = 0; // MemAvailable, else MemFree
};
Memory parseMemInfo(const QByteArray &text);

// A whole number with a comma between groups of three digits ("12,345,678").
QString grouped(qint64 number);

// The processor rows (type, level, revision, speed). `maxFrequencyKHz` is cpufreq's
// cpuinfo_max_freq when there is one.
QList<Fact> processorFacts(const Processor &processor, std::optional<qint64> maxFrequencyKHz);
// The three memory rows.
QList<Fact> memoryFacts(const Memory &memory);
// Whether a mounted volume is a fixed disk: a block device that is not a loop, optical or
// removable device, mounted for writing.
bool fixedDisk(const QString &device, bool readOnly, bool removable);
// "<free MB with two decimals> MB Free".
QString freeSpace(qint64 bytes);

// ---- the facts table
// What the window knows of the machine: the screen and the keyboard's input language.
struct Screen
{
    QString size; // "1920 x 1080"
    QLocale keyboard;
};
// Every row in order, read from the running system.
QList<Fact> collectFacts(const Session &session, const Screen &screen);

// ---- the archive
// A settings value as it may be shown: "(removed)" for a key or password.
QString shownSetting(const QString &name, const QString &value);

// The survey of the audio folders (files.txt) of an installation root.
QString audioSurvey(const QString &programParent);

struct Inputs
{
    QList<Fact> facts;
    QString version; // "1.2.3"
    bool soundOutput = false; // a sound output device exists
    QStringList audioInputs; // the recorder's input devices
    QStringList soundServer; // lines about the sound server, when one answered
    QString userInfo; // the learner's own description
};

struct Outcome
{
    bool ok = true;
    QString error; // what failed
    QString archivePath;
};

// The target folder: "Glossarion Diagnostics" in the user's Documents folder.
QString targetFolder();

// Writes the files into a fresh folder inside `target` and packs them into target/gsDiag.zip
// with the archive password. A failure names what failed and leaves no archive behind (an
// earlier gsDiag.zip stays as it was); the staging folder is always removed.
Outcome generate(const Session &session, const Inputs &inputs, const QString &target);

} // namespace Diagnostics
