/*
 * Reads and writes the print preferences as text in the session's settings, under a "printing"
 * subsection of the language pair. read() passes each stored position through position(), so a
 * value that is missing, not a number or out of range becomes 0. IncludeBanked is read as a yes or
 * no word, and write() stores only the four positions.
 */
#include "words/PrintSettings.h"

#include "core/session/Session.h"
#include "words/CategoryLayout.h"

namespace {

// The number at `key`, or 0 when it is missing, no number or not below `limit`.
int position(const Session &session, const QString &section, const QString &key, int limit)
{
    bool ok = false;
    const int value = session.setting(section, key).trimmed().toInt(&ok);
    // Example: " 3 " is trimmed to 3 and kept when the limit is 4; "4", "-1" or "abc" give 0. A
    // limit of 0 or less means no upper bound.
    return ok && value >= 0 && (limit <= 0 || value < limit) ? value : 0;
}

} // namespace

const QList<int> &PrintSettings::fontSizes()
{
    // The list is built once and returned by reference, so every caller shares it.
    static const QList<int> sizes { 8, 10, 12, 14 };
    return sizes;
}

QStringList PrintSettings::paperNames()
{
    return { QStringLiteral("Letter"), QStringLiteral("A4") };
}

int PrintSettings::fontPoints() const
{
    // value() returns the default for an index outside the list: fontSize 2 gives 12 points,
    // fontSize 7 gives 8.
    return fontSizes().value(fontSize, fontSizes().front());
}

QString PrintSettings::section(const Session &session)
{
    return session.pairSubSection(QStringLiteral("printing"));
}

PrintSettings PrintSettings::read(const Session &session)
{
    const QString sec = section(session);
    PrintSettings s;
    // Each limit is the length of the list the position indexes; LastDrill has none here.
    s.lastCategory = position(session, sec, QStringLiteral("LastCategory"), CategoryLayout::Count);
    s.fontSize = position(session, sec, QStringLiteral("FontSize"), int(fontSizes().size()));
    s.paperSize = position(session, sec, QStringLiteral("PaperSize"), int(paperNames().size()));
    s.lastDrill = position(session, sec, QStringLiteral("LastDrill"), 0);
    // "1", "true" or "yes" in any letter case mean true; anything else, including a missing key,
    // means false.
    const QString banked = session.setting(sec, QStringLiteral("IncludeBanked")).trimmed();
    s.includeBanked = banked == QStringLiteral("1")
        || banked.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0
        || banked.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0;
    return s;
}

void PrintSettings::write(Session &session) const
{
    const QString sec = section(session);
    // Numbers are stored as decimal text, the form that position() reads back.
    session.saveSetting(sec, QStringLiteral("LastCategory"), QString::number(lastCategory));
    session.saveSetting(sec, QStringLiteral("FontSize"), QString::number(fontSize));
    session.saveSetting(sec, QStringLiteral("PaperSize"), QString::number(paperSize));
    session.saveSetting(sec, QStringLiteral("LastDrill"), QString::number(lastDrill));
}
