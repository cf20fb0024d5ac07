/*
 * Checks TkDate on four things: reading single date texts in a given order, choosing one order for
 * a whole table, writing dates, and taking the order from a locale. Reader weighs every text of a
 * table together with today's date and a fallback order, while read takes one text and the order
 * it is told.
 */
#include "study/timekeeping/TkDate.h"
#include "study/TkFixture.h"

#include <gtest/gtest.h>

using TkDate::Order;

TEST(TkDateTest, ReadsTheShortDateFormsOfOlderTables)
{
    struct Case
    {
        const char *text;
        Order order;
        QDate expected;
    };
    // ISO text ignores the order and surrounding spaces. Separators may be "/", "." or "-", a
    // trailing separator is accepted, and eight digits read as year, month and day. Two-digit
    // years 30 and 95 fall in the 1900s, while 00 and 29 fall in the 2000s. Impossible dates, two
    // or four parts, three-digit years and overlong first parts give no date.
    const QList<Case> cases = {
        { "2024-03-01", Order::MonthFirst, { 2024, 3, 1 } },
        { " 2024-03-01   ", Order::DayFirst, { 2024, 3, 1 } },
        { "01/03/2024", Order::DayFirst, { 2024, 3, 1 } },
        { "01/03/2024", Order::MonthFirst, { 2024, 1, 3 } },
        { "1.3.2024", Order::DayFirst, { 2024, 3, 1 } },
        { "3-1-24", Order::MonthFirst, { 2024, 3, 1 } },
        { "01/03/95", Order::DayFirst, { 1995, 3, 1 } },
        { "01/03/30", Order::DayFirst, { 1930, 3, 1 } },
        { "01/03/29", Order::DayFirst, { 2029, 3, 1 } },
        { "01/03/00", Order::DayFirst, { 2000, 3, 1 } },
        { "2024/3/1", Order::MonthFirst, { 2024, 3, 1 } },
        { "2024.03.01.", Order::DayFirst, { 2024, 3, 1 } },
        { "20240301", Order::MonthFirst, { 2024, 3, 1 } },
        // no dates
        { "", Order::DayFirst, {} },
        { "today", Order::DayFirst, {} },
        { "31/02/2024", Order::DayFirst, {} },
        { "13/01/2024", Order::MonthFirst, {} },
        { "1/2", Order::DayFirst, {} },
        { "1/2/3/4", Order::DayFirst, {} },
        { "1/2/123", Order::DayFirst, {} },
        { "123456/1/1", Order::DayFirst, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TkDate::read(QString::fromLatin1(c.text), c.order), c.expected);
    }
}

TEST(TkDateTest, OneOrderIsDecidedForTheWholeTable)
{
    const QDate today(2024, 3, 21);
    struct Case
    {
        const char *why;
        QStringList texts;
        Order fallback;
        Order expected;
    };
    // A day above 12 settles the order. So does a reading that would run the dates backwards
    // (month first gives 1 December before 2 February), as does one that would put a date after
    // today (day first gives 3 October 2024). When both orders fit, the fallback is kept.
    const QList<Case> cases = {
        { "a day above 12 only fits day first",
          { "11/03/2024", "12/03/2024", "13/03/2024" },
          Order::MonthFirst,
          Order::DayFirst },
        { "a day above 12 only fits month first",
          { "03/11/2024", "03/13/2024" },
          Order::DayFirst,
          Order::MonthFirst },
        { "month first would run backwards",
          { "12/01/2024", "02/02/2024" },
          Order::MonthFirst,
          Order::DayFirst },
        { "day first would lie in the future",
          { "03/10/2024" },
          Order::DayFirst,
          Order::MonthFirst },
        { "both fit: the system's order",
          { "01/03/2024", "02/03/2024" },
          Order::MonthFirst,
          Order::MonthFirst },
        { "both fit: the system's order",
          { "01/03/2024", "02/03/2024" },
          Order::DayFirst,
          Order::DayFirst },
        { "written dates need no order",
          { "2024-03-01", "2024-03-13" },
          Order::MonthFirst,
          Order::MonthFirst },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(TkDate::Reader(c.texts, today, c.fallback).order(), c.expected);
    }
}

TEST(TkDateTest, WritesIsoAndKnowsItsOwnForm)
{
    EXPECT_EQ(TkDate::write(QDate(2024, 3, 1)), QStringLiteral("2024-03-01"));
    // Only the zero-padded year-month-day form counts as written.
    EXPECT_TRUE(TkDate::Reader::isWrittenForm(QStringLiteral("2024-03-01")));
    EXPECT_FALSE(TkDate::Reader::isWrittenForm(QStringLiteral("2024-3-1")));
    EXPECT_FALSE(TkDate::Reader::isWrittenForm(QStringLiteral("01/03/2024")));
    EXPECT_FALSE(TkDate::Reader::isWrittenForm(QStringLiteral("garbage")));
}

TEST(TkDateTest, TheSystemOrderFollowsTheLocale)
{
    // A US English locale puts the month first, and UK English and German put the day first.
    EXPECT_EQ(TkDate::localeOrder(QLocale(QLocale::English, QLocale::UnitedStates)),
              Order::MonthFirst);
    EXPECT_EQ(TkDate::localeOrder(QLocale(QLocale::English, QLocale::UnitedKingdom)),
              Order::DayFirst);
    EXPECT_EQ(TkDate::localeOrder(QLocale(QLocale::German, QLocale::Germany)), Order::DayFirst);
}
