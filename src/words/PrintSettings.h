#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct Session;

// The printing preferences of a language pair, under pairSection\printing, shared by the print
// window and the drills window. Positions out of range read as the first entry, so a hand-edited
// settings file never leaves a list without a choice.
struct PrintSettings
{
    int lastCategory = 0; // position in the print window's category box, 0 … 17
    int fontSize = 0; // position in fontSizes()
    int paperSize = 0; // position in paperNames()
    bool includeBanked = false; // banked words are printed too (nothing writes it)
    int lastDrill = 0; // position in the drills window's list (checked there against the list)

    // The font sizes offered, in points: 8, 10, 12, 14.
    static const QList<int> &fontSizes();
    // The paper sizes offered: "Letter", "A4".
    static QStringList paperNames();
    static constexpr int A4 = 1;

    // The chosen font size in points.
    int fontPoints() const;
    bool a4() const { return paperSize == A4; }

    static QString section(const Session &session);
    static PrintSettings read(const Session &session);
    // Writes LastCategory, FontSize, PaperSize and LastDrill.
    void write(Session &session) const;
};
