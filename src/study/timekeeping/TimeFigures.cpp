/*
 * Formats the timekeeping figures as text and derives the panel's shades from them. The TimeText
 * helpers turn second and day counts into captions. TimeFigures holds one day's numbers, computes
 * the average and the balance against the daily target, and chooses each caption or shade. When on
 * is false, every caption and shade switches to its "off" form.
 */
#include "study/timekeeping/TimeFigures.h"

#include <cmath>
#include <cstdlib>

namespace TimeText {

namespace {

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString clock(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    // Hours do not wrap: 360000 seconds gives "100:00:00".
    return twoDigits(seconds / 3600) + QLatin1Char(':') + twoDigits(seconds / 60 % 60)
        + QLatin1Char(':') + twoDigits(seconds % 60);
}

QString average(double seconds)
{
    // llround() rounds halves away from zero: 2.5 becomes 3, "00:00:03".
    return clock(std::llround(seconds));
}

QString balance(qint64 seconds)
{
    // A balance of zero counts as positive, "+ 00:00:00".
    return (seconds >= 0 ? QStringLiteral("+ ") : QStringLiteral("- "))
        + clock(std::llabs(seconds));
}

QString timePassed(qint64 days)
{
    // Zero and negative counts also read "1 Day".
    if (days <= 1)
        return QStringLiteral("1 Day");
    if (days < 7)
        return QStringLiteral("%1 Days").arg(days);
    if (days == 7)
        return QStringLiteral("1 Week");
    // Whole weeks keep a zero day count: 14 gives "2 Weeks 0 Days".
    return QStringLiteral("%1 Weeks %2 Days").arg(days / 7).arg(days % 7);
}

} // namespace TimeText

double TimeFigures::averageSeconds() const
{
    // The guard keeps the division away from zero days.
    if (totalSeconds == 0 || days == 0)
        return 0;
    return double(totalSeconds) / double(days);
}

qint64 TimeFigures::balance() const
{
    // With a total of 7200, a target of 1800 and 3 days, the balance is 7200 − 5400 = 1800.
    return totalSeconds - targetSeconds * days;
}

TimeFigures::Shade TimeFigures::todayShade() const
{
    if (!on)
        return Shade::White;
    // Meeting the target exactly counts as Green.
    return todaySeconds < targetSeconds ? Shade::Red : Shade::Green;
}

TimeFigures::Shade TimeFigures::overallShade() const
{
    if (!on)
        return Shade::White;
    return totalSeconds < targetSeconds * days ? Shade::Red : Shade::Green;
}

QString TimeFigures::todayText() const
{
    return on ? TimeText::clock(todaySeconds) : TimeText::disabled();
}

QString TimeFigures::overallText() const
{
    return on ? TimeText::average(averageSeconds()) : TimeText::disabled();
}

QString TimeFigures::stateText() const
{
    return on ? TimeText::balance(balance()) : QString();
}
