/*
 * Checks the LanguageNames functions over small tables of cases: the mapping between language
 * folder names and display titles in both directions, the help number of each folder, and the
 * script predicates. Each test calls a static function and compares its result with the expected
 * string, number or flag.
 */
#include "core/session/LanguageNames.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

TEST(LanguageNames, FolderAndDisplayForms)
{
    struct Case
    {
        const char *folder;
        const char *display;
    };
    // Each case is checked both ways, and folderName is also given the upper-cased title, so the
    // title lookup must ignore case.
    for (const Case c :
         { Case { "Chineses", "Chinese (Simplified)" },
           Case { "Chineset", "Chinese (Traditional)" },
           Case { "Portugueseb", "Portuguese (Brazilian)" }, Case { "Spanish", "Spanish" } }) {
        EXPECT_EQ(LanguageNames::displayName(QLatin1String(c.folder)), QLatin1String(c.display));
        // Only the three renamed folders take this branch; for Spanish the folder and title are
        // the same text, so no lower-case lookup is tried.
        if (qstrcmp(c.folder, c.display) != 0) // the special names are matched in any case
            EXPECT_EQ(LanguageNames::displayName(QString::fromLatin1(c.folder).toLower()),
                      QLatin1String(c.display));
        EXPECT_EQ(LanguageNames::folderName(QLatin1String(c.display)), QLatin1String(c.folder));
        EXPECT_EQ(LanguageNames::folderName(QString::fromLatin1(c.display).toUpper()),
                  QLatin1String(c.folder));
    }
    EXPECT_EQ(LanguageNames::properCase(QStringLiteral("sERBO croatIAN")),
              QStringLiteral("Serbo Croatian"));
}

TEST(LanguageNames, HelpNumbers)
{
    // The first thirteen languages are numbered 1 to 13 in this order, and the last two expect 0;
    // the lower-case "spanish" still gives 2, so the lookup ignores case.
    const QList<std::pair<const char *, int>> cases = {
        { "English", 1 },     { "spanish", 2 },     { "French", 3 },   { "Italian", 4 },
        { "German", 5 },      { "Croatian", 6 },    { "Greek", 7 },    { "Chineses", 8 },
        { "Chineset", 9 },    { "Russian", 10 },    { "Swedish", 11 }, { "Arabic", 12 },
        { "Portuguese", 13 }, { "Portugueseb", 0 }, { "Dutch", 0 },
    };
    for (const auto &[language, number] : cases)
        EXPECT_EQ(LanguageNames::helpNumber(QLatin1String(language)), number) << language;
}

TEST(LanguageNames, ScriptFlags)
{
    EXPECT_TRUE(LanguageNames::isNonLatin(QStringLiteral("GREEK")));
    EXPECT_FALSE(LanguageNames::isNonLatin(QStringLiteral("Spanish")));
    EXPECT_TRUE(LanguageNames::isAccented(QStringLiteral("Portugueseb")));
    EXPECT_FALSE(LanguageNames::isAccented(QStringLiteral("English")));
    EXPECT_TRUE(LanguageNames::isChinese(QStringLiteral("chineset")));
    // The predicates work on folder names: the lower-case folder "chineset" counts as Chinese, but
    // the display title of the simplified form does not.
    EXPECT_FALSE(LanguageNames::isChinese(QStringLiteral("Chinese (Simplified)")));
}

} // namespace
