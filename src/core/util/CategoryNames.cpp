/*
 * Maps the eighteen categories between 0-based tags, 1-based indices and display names, and builds
 * the category box entries. displayNames starts from the defaults and overlays record 1 of
 * cats.dbf, so boxEntries always gets 17 names in index order whatever the table holds.
 */
#include "core/util/CategoryNames.h"

#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"

#include <array>

namespace CategoryNames {

namespace {

// Indices 0 to 17. The last tag, "hotlist", lies past ListedCount, so indexOfTag never matches it
// while tagOfIndex(17) still returns it.
constexpr std::array<const char *, 18> Tags = {
    "GettingStarted", "food",         "Body",    "misc 1",  "misc 2",  "misc 3",
    "Countries",      "home",         "numbers", "thetime", "clothes", "Verbs",
    "verbsusage",     "firstphrases", "custom1", "custom2", "custom3", "hotlist",
};

constexpr std::array<const char *, ListedCount> DefaultNames = {
    "Getting Started", "Food and Eating Out",
    "The Body",        "Misc 1",
    "Misc 2",          "Misc 3",
    "Countries",       "Home",
    "Numbers",         "Time",
    "Clothes",         "Verbs",
    "Verbs Usage",     "First Phrases",
    "Custom 1",        "Custom 2",
    "Custom 3",
};

} // namespace

QString tagOfIndex(int index)
{
    return index >= 0 && index < int(Tags.size()) ? QString::fromLatin1(Tags[index]) : QString();
}

int indexOfTag(const QString &tag)
{
    // Both sides are lowered, so "FOOD" and "Food" both give 2 (array slot 1 plus one).
    const QString lower = tag.toLower();
    for (int i = 0; i < ListedCount; ++i) {
        if (lower == QString::fromLatin1(Tags[i]).toLower())
            return i + 1;
    }
    return 0;
}

QString defaultName(int index)
{
    return index >= 1 && index <= ListedCount ? QString::fromLatin1(DefaultNames[index - 1])
                                              : QString();
}

QStringList displayNames(const Session &session)
{
    QStringList names;
    for (int i = 1; i <= ListedCount; ++i)
        names << defaultName(i);
    if (session.userDataFolder.isEmpty())
        return names;
    try {
        dbf::Table table(CaseBlindPath::resolve(session.userDataFolder, QStringLiteral("cats.dbf")),
                         dbf::OpenMode::ReadOnly, session.databaseKey);
        // A table with no record keeps all seventeen defaults.
        if (!table.first())
            return names;
        // A table with 12 fields overwrites names 1 to 12 and leaves 13 to 17 at their defaults.
        for (int i = 1; i <= std::min(ListedCount, table.fieldCount()); ++i)
            names[i - 1] = table.field(i).text().trimmed();
    } catch (const dbf::Error &) { }
    return names;
}

QStringList boxEntries(const Session &session, const QString &callerWindow)
{
    QStringList entries;
    if (callerWindow.compare(ManageWordsWindow, Qt::CaseInsensitive) == 0)
        entries << QStringLiteral("Select Category");
    entries << displayNames(session);
    if (callerWindow.compare(CompareWindow, Qt::CaseInsensitive) != 0)
        entries << QStringLiteral("Hotlist");
    return entries;
}

} // namespace CategoryNames
