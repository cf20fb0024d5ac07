/*
 * Turns the date texts of the timekeeping table into dates and writes them back in one fixed form.
 * read splits a text into runs of digits and picks the layout from their count and lengths; only
 * three runs with a short first run depend on the day/month order. Reader settles that order once
 * per table by scoring both orders over all the texts, and keeps the fallback on a tie.
 */
#include "study/timekeeping/TkDate.h"

#include <QRegularExpression>

#include <tuple>

namespace TkDate {

namespace {

QStringList digitRuns(const QString &text)
{
    static const QRegularExpression nonDigits(QStringLiteral("[^0-9]+"));
    return text.trimmed().split(nonDigits, Qt::SkipEmptyParts);
}

int fullYear(const QString &run)
{
    const int year = run.toInt();
    // For example, "24" gives 2024, "85" gives 1985 and "7" gives 2007; a four-digit run is
    // already the full year.
    if (run.size() > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

// True when the text needs the day/month order to be read.
bool orderMatters(const QStringList &runs)
{
    // For example, "3/1/24" depends on the order, while "2024/03/01" and "20240301" do not.
    return runs.size() == 3 && runs[0].size() <= 2;
}

} // namespace

QString write(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

Order localeOrder(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    // For example, "M/d/yy" has M before d and gives MonthFirst; a form that lacks either letter
    // gives DayFirst.
    if (day >= 0 && month >= 0 && month < day)
        return Order::MonthFirst;
    return Order::DayFirst;
}

QDate read(const QString &text, Order order)
{
    const QStringList runs = digitRuns(text);
    if (runs.size() == 1 && runs[0].size() == 8) {
        const QString &r = runs[0];
        return QDate(r.left(4).toInt(), r.mid(4, 2).toInt(), r.mid(6, 2).toInt());
    }
    if (runs.size() != 3)
        return {};
    for (const QString &run : runs)
        if (run.size() > 4)
            return {};
    // A first run of three or four digits is the year, as in "2024/03/01".
    if (runs[0].size() > 2)
        return QDate(runs[0].toInt(), runs[1].toInt(), runs[2].toInt());
    if (runs[2].size() == 3)
        return {};
    const int year = fullYear(runs[2]);
    const int first = runs[0].toInt();
    const int second = runs[1].toInt();
    // For example, "3/1/24" is the 3rd of January DayFirst and the 1st of March MonthFirst; an
    // out-of-range month such as 13 makes QDate invalid.
    return order == Order::DayFirst ? QDate(year, second, first) : QDate(year, first, second);
}

Reader::Reader(const QStringList &texts, const QDate &today, Order fallback)
    : m_order(fallback)
{
    QStringList ambiguous;
    for (const QString &text : texts)
        if (orderMatters(digitRuns(text)))
            ambiguous << text;
    // When no text depends on the order, the fallback stays.
    if (ambiguous.isEmpty())
        return;

    // Lower is better: (dates that are not dates, steps backwards, dates after today).
    auto score = [&](Order order) {
        int invalid = 0;
        int backwards = 0;
        int future = 0;
        QDate previous;
        for (const QString &text : texts) {
            const QDate date = TkDate::read(text, order);
            if (!date.isValid()) {
                // Only texts whose reading depends on the order count as invalid, so other bad
                // texts weigh the same under both orders.
                invalid += orderMatters(digitRuns(text)) ? 1 : 0;
                continue;
            }
            if (previous.isValid() && date < previous)
                ++backwards;
            if (date > today)
                ++future;
            // previous holds the last valid date, so an unreadable text between two dates does not
            // hide a step backwards.
            previous = date;
        }
        return std::tuple(invalid, backwards, future);
    };
    const auto dayFirst = score(Order::DayFirst);
    const auto monthFirst = score(Order::MonthFirst);
    // Tuples compare element by element, so the invalid count decides first. For example,
    // "13/02/24" is invalid only MonthFirst, so DayFirst wins; equal scores keep the fallback.
    if (dayFirst < monthFirst)
        m_order = Order::DayFirst;
    else if (monthFirst < dayFirst)
        m_order = Order::MonthFirst;
}

bool Reader::isWrittenForm(const QString &text)
{
    const QDate date = TkDate::read(text, Order::DayFirst);
    // For example, "2024-03-01" passes, while "2024-3-1" reads as the same date but fails, so it
    // gets rewritten.
    return date.isValid() && write(date) == text.trimmed();
}

} // namespace TkDate
