/*
 * Table-driven checks of two text helpers; each case goes through QString::fromUtf8, and a failure
 * prints its input. insertText must clamp its position into the string, and stripExtension must
 * drop only the last suffix of the final path segment.
 */
#include "core/util/TextUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUtilsTest, InsertText)
{
    // Positions count characters, not UTF-8 bytes: "mañana" at 2 gives "maXñana". Position 99
    // appends, -3 prepends, and an empty insertion changes nothing.
    const struct
    {
        const char *text;
        int position;
        const char *inserted;
        const char *result;
    } cases[] = {
        { "mañana", 2, "X", "maXñana" },  { "mañana", 0, "¿", "¿mañana" },
        { "mañana", 6, "?", "mañana?" },  { "mañana", 99, "?", "mañana?" },
        { "mañana", -3, "¿", "¿mañana" }, { "", 0, "é", "é" },
        { "abc", 1, "", "abc" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextUtils::insertText(QString::fromUtf8(c.text), c.position,
                                        QString::fromUtf8(c.inserted)),
                  QString::fromUtf8(c.result))
            << c.text << " at " << c.position;
    }
}

TEST(TextUtilsTest, StripExtension)
{
    const struct
    {
        const char *name;
        const char *stripped;
    } cases[] = {
        { "words.csv", "words" },
        { "drill.backup.dbf", "drill.backup" },
        { "noextension", "noextension" }, // nothing to strip, nothing lost
        { "/home/me/my.lists/words", "/home/me/my.lists/words" },
        { "/home/me/my.lists/words.xls", "/home/me/my.lists/words" },
        { "C:\\my.lists\\words", "C:\\my.lists\\words" },
        { "trailing.", "trailing" },
        { "", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextUtils::stripExtension(QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.stripped))
            << c.name;
}

} // namespace
