#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The pictures of the words: each an emoji drawn on a white square, stored as JPEG, packed per
// category into a password-protected archive. Needs a QGuiApplication.
namespace Pictures {

constexpr int Size = 200; // pixels, square

// The JPEG of an emoji. Throws BuildError when no installed font has a glyph for it.
QByteArray draw(const QString &emoji);

// A picture name made from an English word: lower-case letters and digits, other characters as
// single underscores ("ice cream" → "ice_cream").
QString nameOf(const QString &word);

struct Entry
{
    QString name; // without ".jpg"
    QString emoji;
};

// Writes `archive` with one "<name>.jpg" per entry, encrypted with `password`.
void writeArchive(const QString &archive, const QList<Entry> &entries, const QString &password);

} // namespace Pictures
