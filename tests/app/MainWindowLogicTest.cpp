/*
 * Checks the main window's helper functions against tables of cases. It covers the test type
 * chosen for a language, texts looked up by id for an interface in another language, the order of
 * the checks before a test starts, the update interval and when a check falls due, and the choice
 * of a Chinese font.
 */
#include "app/MainWindowLogic.h"
#include "core/ui/UiSession.h"

#include <gtest/gtest.h>

using namespace MainWindowLogic;

TEST(MainWindowLogicTest, TestTypeOfALanguage)
{
    struct Case
    {
        const char *language;
        const char *stored;
        const char *type;
    };
    // A stored type is trimmed and lowercased. An empty or unknown one falls back to the
    // language's default: multiplechoice for Spanish, and hearword for the other languages listed
    // here when nothing is stored.
    const Case cases[] = {
        { "Spanish", "", "multiplechoice" },
        { "Spanish", "typeanswer", "typeanswer" },
        { "Spanish", " HearWord ", "hearword" },
        { "Spanish", "nonsense", "multiplechoice" },
        { "Greek", "", "hearword" },
        { "Arabic", "", "hearword" },
        { "Chineses", "", "hearword" },
        { "Chineset", "multiplechoice", "multiplechoice" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(testTypeOf(QLatin1String(c.language), QLatin1String(c.stored)),
                  QLatin1String(c.type))
            << c.language << " / " << c.stored;
}

TEST(MainWindowLogicTest, TextsOfAnInterfaceInAnotherLanguage)
{
    UiSession ui(QStringLiteral("Spanish"));
    ui.session.learningLanguage = QStringLiteral("French");
    ui.session.learningLanguageTitle = QStringLiteral("French");
    // Each label comes from the text of its id, so every id the tested helpers look up must appear
    // here.
    ui.setTexts({ { 111, "Salir" },
                  { 169, "Opción" },
                  { 131, "Oír" },
                  { 295, "Escribir" },
                  { 19, "t19" },
                  { 393, "t393" },
                  { 540, "t540" },
                  { 203, "t203" } });
    const Session &s = ui.session;
    EXPECT_EQ(closeCaption(s), QStringLiteral("Salir"));
    EXPECT_EQ(testTypeLabel(s, MultipleChoice), QStringLiteral("Opción"));
    EXPECT_EQ(testTypeLabel(s, HearWord), QStringLiteral("Oír"));
    EXPECT_EQ(testTypeLabel(s, TypeAnswer), QStringLiteral("Escribir"));
    EXPECT_EQ(refusalText(s, TestStart::AllBanked), QStringLiteral("t19"));
    EXPECT_EQ(refusalText(s, TestStart::NoWords), QStringLiteral("t393"));
    EXPECT_EQ(refusalText(s, TestStart::NoCategoryChosen), QStringLiteral("t540"));
    EXPECT_EQ(refusalText(s, TestStart::NotFirstColumn), QStringLiteral("t203"));
    // The pair reads in the learner's own language, not in English.
    EXPECT_EQ(pairLabel(s), QStringLiteral("Spanish-French"));
    // Tips are offered for the interface language, Spanish here, but not for French.
    EXPECT_TRUE(tipsLanguage(s.primaryLanguage));
    EXPECT_FALSE(tipsLanguage(QStringLiteral("French")));
}

TEST(MainWindowLogicTest, TestStartChecksInOrder)
{
    const Counts some { 10, 3 };
    // The order matters. With no category chosen, the column is not looked at. An unreadable count
    // is reported before an empty one: zero counts that could not be read give Unreadable, not
    // NoWords.
    EXPECT_EQ(checkTestStart(0, 0, some), TestStart::NoCategoryChosen);
    EXPECT_EQ(checkTestStart(0, 2, some), TestStart::NotFirstColumn);
    EXPECT_EQ(checkTestStart(4, 1, some), TestStart::NotFirstColumn);
    EXPECT_EQ(checkTestStart(4, 0, Counts { 0, 0 }), TestStart::NoWords);
    EXPECT_EQ(checkTestStart(4, 0, Counts { 10, 10 }), TestStart::AllBanked);
    EXPECT_EQ(checkTestStart(4, 0, Counts { 0, 0, false }), TestStart::Unreadable);
    EXPECT_EQ(checkTestStart(4, 0, some), TestStart::Go);
    EXPECT_TRUE((Counts { 10, 10 }).allBanked());
    EXPECT_FALSE((Counts { 0, 0 }).allBanked());
}

TEST(MainWindowLogicTest, UpdateIntervals)
{
    struct Case
    {
        const char *value;
        std::optional<int> days;
    };
    // 7, 14, 21 and 28 are days as written. Empty or 0 means 7, 1 means 14 and 3 means 28.
    // Anything else, negatives included, means never.
    const Case cases[] = {
        { "", 7 },
        { "7", 7 },
        { "14", 14 },
        { "21", 21 },
        { "28", 28 },
        { "0", 7 },
        { "1", 14 },
        { "3", 28 },
        { "4", std::nullopt },
        { "Never", std::nullopt },
        { "never", std::nullopt },
        { "-7", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(updateIntervalDays(QLatin1String(c.value)), c.days) << c.value;

    const QDate today(2024, 3, 21);
    // The last date may be read day first or month first, so either spelling is accepted. A check
    // falls due once as many days as the interval have passed: 14 days is due, 13 is not, and an
    // unreadable date counts as due.
    EXPECT_TRUE(updateCheckDue("1", "7", "14/03/2024", today)
                || updateCheckDue("1", "7", "3/14/2024", today));
    EXPECT_TRUE(updateCheckDue("", "14", "2024-03-07", today));
    EXPECT_FALSE(updateCheckDue("", "14", "2024-03-08", today));
    EXPECT_TRUE(updateCheckDue("1", "7", "not a date", today));
}

TEST(MainWindowLogicTest, ChineseFontChoice)
{
    // No candidates give an empty name. In both lists with several names a later name wins over
    // the first, so list order alone does not decide.
    EXPECT_EQ(chineseFontChoice({}), QString());
    EXPECT_EQ(chineseFontChoice({ "Noto Sans CJK SC", "Arial Unicode MS", "SimSun" }),
              QStringLiteral("Arial Unicode MS"));
    EXPECT_EQ(chineseFontChoice({ "Noto Sans CJK SC", "NSimSun" }), QStringLiteral("NSimSun"));
    EXPECT_EQ(chineseFontChoice({ "WenQuanYi Micro Hei" }), QStringLiteral("WenQuanYi Micro Hei"));
}
