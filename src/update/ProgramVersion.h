#pragma once

#include <QByteArray>
#include <QString>

#include <compare>
#include <optional>

// A program version major.minor.revision, compared by its numbers (6.4.10 is above 6.4.9).
struct ProgramVersion
{
    int major = 0;
    int minor = 0;
    int revision = 0;

    // Exactly three dot-separated numbers of decimal digits ("6.4.8"); anything else (a missing
    // part, letters, signs, spaces inside, numbers over nine digits) gives nothing.
    static std::optional<ProgramVersion> parse(const QString &text);
    QString text() const;

    auto operator<=>(const ProgramVersion &) const = default;
};

// The version marker a program file carries: the build embeds markerText(version) in the
// executable, and the updater reads it back from the installed file, so it compares against the
// program that is really installed.
namespace ProgramMarker {

// The bytes embedded in a program of this version.
QByteArray markerText(const QString &version);
// The version in the first marker of the bytes; nothing when there is none or it is garbled.
std::optional<ProgramVersion> find(const QByteArray &bytes);
// The version marked in a program file; nothing when it cannot be read or carries no marker.
std::optional<ProgramVersion> read(const QString &path);

} // namespace ProgramMarker
