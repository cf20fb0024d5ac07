/*
 * Checks that PrintSettings reads its values from the session's printing section, falls back to
 * the first entry when a stored position is out of range, and writes changes back so that a later
 * read returns them. The expectations also fix the font mapping: position 0 gives 8 points, 1
 * gives 10 and 3 gives 14.
 */
#include "words/PrintSettings.h"

#include "core/ui/UiSession.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintSettingsTest, StoredPositionsOutOfRangeSelectTheFirstEntry)
{
    UiSession ui;
    Session &s = ui.session;
    const QString section = PrintSettings::section(s);
    EXPECT_TRUE(section.endsWith(QStringLiteral("\\printing")));

    const PrintSettings fresh = PrintSettings::read(s);
    EXPECT_EQ(fresh.lastCategory, 0);
    EXPECT_EQ(fresh.fontPoints(), 8);
    EXPECT_FALSE(fresh.a4());
    EXPECT_FALSE(fresh.includeBanked);

    // Category 40, font 4 and a paper value that is not a number are all past their lists, and
    // each reads back as 0.
    s.saveSetting(section, QStringLiteral("LastCategory"), QStringLiteral("40"));
    s.saveSetting(section, QStringLiteral("Fontsize"), QStringLiteral("4"));
    s.saveSetting(section, QStringLiteral("PaperSize"), QStringLiteral("A4"));
    const PrintSettings wrong = PrintSettings::read(s);
    EXPECT_EQ(wrong.lastCategory, 0);
    EXPECT_EQ(wrong.fontSize, 0);
    EXPECT_EQ(wrong.paperSize, 0);

    s.saveSetting(section, QStringLiteral("LastCategory"), QStringLiteral("17"));
    s.saveSetting(section, QStringLiteral("Fontsize"), QStringLiteral("3"));
    s.saveSetting(section, QStringLiteral("PaperSize"), QStringLiteral("1"));
    s.saveSetting(section, QStringLiteral("IncludeBanked"), QStringLiteral("True"));
    const PrintSettings stored = PrintSettings::read(s);
    EXPECT_EQ(stored.lastCategory, 17);
    EXPECT_EQ(stored.fontPoints(), 14);
    EXPECT_TRUE(stored.a4());
    EXPECT_TRUE(stored.includeBanked);

    // lastDrill is written and read back too, although none of the keys stored above sets it.
    PrintSettings changed = stored;
    changed.lastCategory = 4;
    changed.fontSize = 1;
    changed.paperSize = 0;
    changed.lastDrill = 2;
    changed.write(s);
    const PrintSettings again = PrintSettings::read(s);
    EXPECT_EQ(again.lastCategory, 4);
    EXPECT_EQ(again.fontPoints(), 10);
    EXPECT_FALSE(again.a4());
    EXPECT_EQ(again.lastDrill, 2);
}

} // namespace
