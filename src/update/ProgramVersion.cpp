#include "update/ProgramVersion.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

std::optional<ProgramVersion> ProgramVersion::parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QString &part = parts[i];
        if (part.isEmpty() || part.size() > 9)
            return std::nullopt;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        numbers[i] = part.toInt();
    }
    return ProgramVersion { numbers[0], numbers[1], numbers[2] };
}

QString ProgramVersion::text() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}

namespace ProgramMarker {

namespace {

constexpr char Bound = '\x01';
constexpr qsizetype MaxVersionLength = 32;

// The marker's opening words, stored reversed so that the reader's own code does not carry the
// marker and a search through a file finds only the marker the build embedded.
QByteArray opening()
{
    QByteArray text("=noisreVmargorPnoirassolG");
    std::reverse(text.begin(), text.end());
    return Bound + text;
}

} // namespace

QByteArray markerText(const QString &version)
{
    return opening() + version.toLatin1() + Bound;
}

std::optional<ProgramVersion> find(const QByteArray &bytes)
{
    const QByteArray start = opening();
    const qsizetype at = bytes.indexOf(start);
    if (at < 0)
        return std::nullopt;
    const qsizetype from = at + start.size();
    const qsizetype end = bytes.indexOf(Bound, from);
    if (end < 0 || end - from > MaxVersionLength)
        return std::nullopt;
    return ProgramVersion::parse(QString::fromLatin1(bytes.mid(from, end - from)));
}

std::optional<ProgramVersion> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read in pieces that overlap by a marker's length, so a marker across two pieces is found.
    const qsizetype overlap = opening().size() + MaxVersionLength + 1;
    QByteArray carried;
    while (true) {
        const QByteArray piece = file.read(1 << 20);
        if (piece.isEmpty())
            return std::nullopt;
        const QByteArray window = carried + piece;
        if (const qsizetype at = window.indexOf(opening()); at >= 0) {
            QByteArray tail = window.mid(at);
            if (tail.size() < overlap)
                tail += file.read(overlap);
            return find(tail);
        }
        carried = window.right(overlap);
    }
}

} // namespace ProgramMarker
