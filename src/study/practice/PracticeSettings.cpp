/*
 * Loads and stores the practice player's preferences as text values in the current language pair's
 * Practice section of the session settings. read turns every stored string into a field: numbers
 * are trimmed and parsed with a fallback and then kept in range, and flags count as set only when
 * the text is exactly "1". write stores all six fields back, with numbers as decimal text and
 * flags as "1" or "0".
 */
#include "study/practice/PracticeSettings.h"

#include "core/session/Session.h"
#include "words/CategoryLayout.h"

#include <algorithm>

namespace {

const QString One = QStringLiteral("1");
const QString Zero = QStringLiteral("0");

// Surrounding spaces are ignored, so " 3 " reads as 3, while an empty or non-numeric text such as
// "x" gives the fallback.
int number(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

QString PracticeSettings::section(const Session &session)
{
    return session.pairSubSection(QStringLiteral("Practice"));
}

PracticeSettings PracticeSettings::read(const Session &session)
{
    const QString sec = section(session);
    auto value = [&](const char *key, const QString &fallback) {
        return session.setting(sec, QString::fromLatin1(key), fallback);
    };
    PracticeSettings s;
    s.lastPractice = number(value("LastPractice", Zero), 0);
    // A position outside 0 … Count-1 goes back to the first category instead of being clamped to
    // the nearest end.
    if (s.lastPractice < 0 || s.lastPractice >= CategoryLayout::Count)
        s.lastPractice = 0;
    // A stored "12" becomes 8 and "0" becomes 1.
    s.repeats = std::clamp(number(value("Repeats", One), 1), MinRepeats, MaxRepeats);
    // A gap of 0 (or less) is read as 1.
    s.gap = std::clamp(number(value("Gap", One), 1), MinGap, MaxGap);
    // When the key is missing, primary words are played; any stored text other than "1", such as
    // "true", turns them off.
    s.playPrimary = value("PlayPrimary", One).trimmed() == One;
    s.includeBanked = value("IncludeBanked", Zero).trimmed() == One;
    s.primaryFirst = value("PrimaryFirst", Zero).trimmed() == One;
    return s;
}

// Values are written as held, without the range checks that read applies.
void PracticeSettings::write(Session &session) const
{
    const QString sec = section(session);
    session.saveSetting(sec, QStringLiteral("LastPractice"), QString::number(lastPractice));
    session.saveSetting(sec, QStringLiteral("PlayPrimary"), playPrimary ? One : Zero);
    session.saveSetting(sec, QStringLiteral("Repeats"), QString::number(repeats));
    session.saveSetting(sec, QStringLiteral("Gap"), QString::number(gap));
    session.saveSetting(sec, QStringLiteral("PrimaryFirst"), primaryFirst ? One : Zero);
    session.saveSetting(sec, QStringLiteral("IncludeBanked"), includeBanked ? One : Zero);
}
