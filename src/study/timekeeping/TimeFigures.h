#pragma once

#include <QString>

// The time texts of the main window's timekeeping panel and of the details window.
namespace TimeText {

// Whole hours, minutes and seconds, each at least two digits: 3725 → "01:02:05". Hours are not
// cut at 99. Negative values read as 0.
QString clock(qint64 seconds);
// An average in seconds, rounded to whole seconds, as clock(): 180.4 → "00:03:00".
QString average(double seconds);
// The balance against the target: "+ " or "- " followed by clock(|balance|).
QString balance(qint64 seconds);
// The time since the first day, counted in days including the first and the last:
// 1 → "1 Day", 2 … 6 → "n Days", 7 → "1 Week", above 7 → "w Weeks d Days".
QString timePassed(qint64 days);

// The word shown instead of figures while timekeeping is off.
inline QString disabled()
{
    return QStringLiteral("Disabled");
}

} // namespace TimeText

// The timekeeping figures of one day: today's seconds, the total over every record and the number
// of days since the first record, set against the daily target.
struct TimeFigures
{
    // Background of the panel's figures: red below the target, green on or above it, white while
    // timekeeping is off.
    enum class Shade { White, Red, Green };

    bool on = false;
    qint64 todaySeconds = 0;
    qint64 totalSeconds = 0;
    qint64 days = 1; // calendar days from the first record to today, both counted
    qint64 targetSeconds = 0; // daily target

    // total ÷ days, 0 when either is 0.
    double averageSeconds() const;
    // total − target × days.
    qint64 balance() const;

    Shade todayShade() const;
    Shade overallShade() const;

    // The captions of lblToday, lblOverall and lblState; "Disabled" (state: "") when off.
    QString todayText() const;
    QString overallText() const;
    QString stateText() const;
};
