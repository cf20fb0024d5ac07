/*
 * Checks the text forms that TimeText gives for seconds and day counts, and the shades and texts
 * that TimeFigures derives from its plain fields. The fields on, targetSeconds, days, todaySeconds
 * and totalSeconds are set by hand, so no table or clock takes part.
 */
#include "study/timekeeping/TimeFigures.h"
#include "study/TkFixture.h"

#include <gtest/gtest.h>

TEST(TimeTextTest, ClockAverageAndBalance)
{
    struct Case
    {
        qint64 seconds;
        const char *clock;
    };
    // Hours are not wrapped at a day: 360000 s reads as 100 hours. A negative count shows as zero.
    for (const Case &c : QList<Case> { { 0, "00:00:00" },
                                       { 59, "00:00:59" },
                                       { 180, "00:03:00" },
                                       { 3599, "00:59:59" },
                                       { 3725, "01:02:05" },
                                       { 86399, "23:59:59" },
                                       { 360000, "100:00:00" },
                                       { -5, "00:00:00" } }) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TimeText::clock(c.seconds), QString::fromLatin1(c.clock));
    }
    EXPECT_EQ(TimeText::average(180.0), QStringLiteral("00:03:00"));
    EXPECT_EQ(TimeText::average(3725.0), QStringLiteral("01:02:05"));
    // The average is rounded to the nearest second: 179.5 becomes 180 (00:03:00) and 179.4 becomes
    // 179 (00:02:59).
    EXPECT_EQ(TimeText::average(179.5), QStringLiteral("00:03:00"));
    EXPECT_EQ(TimeText::average(179.4), QStringLiteral("00:02:59"));
    // A zero balance counts as plus, and the sign is followed by a space.
    EXPECT_EQ(TimeText::balance(0), QStringLiteral("+ 00:00:00"));
    EXPECT_EQ(TimeText::balance(61), QStringLiteral("+ 00:01:01"));
    EXPECT_EQ(TimeText::balance(-1800), QStringLiteral("- 00:30:00"));
}

TEST(TimeTextTest, TimePassed)
{
    struct Case
    {
        qint64 days;
        const char *text;
    };
    // Under a week only days are shown, singular at 1. Exactly 7 days reads "1 Week". Past that,
    // both parts keep their plural words even at 1, and a zero day remainder is still written.
    for (const Case &c : QList<Case> { { 1, "1 Day" },
                                       { 2, "2 Days" },
                                       { 3, "3 Days" },
                                       { 6, "6 Days" },
                                       { 7, "1 Week" },
                                       { 8, "1 Weeks 1 Days" },
                                       { 21, "3 Weeks 0 Days" },
                                       { 23, "3 Weeks 2 Days" } }) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(TimeText::timePassed(c.days), QString::fromLatin1(c.text));
    }
}

TEST(TimeFiguresTest, ShadesFollowTheTarget)
{
    TimeFigures f;
    f.on = true;
    f.targetSeconds = 1800;
    f.days = 2;
    f.todaySeconds = 1799;
    f.totalSeconds = 3600;
    // Today's 1799 s falls one second short of the 1800 s target, so it is Red. The total of 3600
    // s over 2 days meets 2 × 1800, so overall is Green and the balance is +0.
    EXPECT_EQ(f.todayShade(), TimeFigures::Shade::Red);
    EXPECT_EQ(f.overallShade(), TimeFigures::Shade::Green);
    EXPECT_EQ(f.stateText(), QStringLiteral("+ 00:00:00"));
    f.todaySeconds = 1800;
    f.totalSeconds = 3599;
    EXPECT_EQ(f.todayShade(), TimeFigures::Shade::Green);
    EXPECT_EQ(f.overallShade(), TimeFigures::Shade::Red);
    // The total of 3599 against 2 × 1800 leaves a one-second shortfall, so overall turns Red. The
    // average is 3599 / 2 = 1799.5.
    EXPECT_EQ(f.stateText(), QStringLiteral("- 00:00:01"));
    EXPECT_DOUBLE_EQ(f.averageSeconds(), 1799.5);

    // Switching off overrides every figure: both shades become White and both texts read
    // "Disabled".
    f.on = false;
    EXPECT_EQ(f.todayShade(), TimeFigures::Shade::White);
    EXPECT_EQ(f.overallShade(), TimeFigures::Shade::White);
    EXPECT_EQ(f.todayText(), QStringLiteral("Disabled"));
    EXPECT_EQ(f.overallText(), QStringLiteral("Disabled"));
}
