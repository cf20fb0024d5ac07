#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

// The dates of the timekeeping table. New records always carry the ISO form yyyy-MM-dd; older
// tables hold the system's short date form of whatever locale wrote them ("01/03/2024",
// "3/1/24", "01.03.2024", "2024/03/01", "20240301").
//
// Reading a short date:
//  - the text is split into its runs of digits; three runs are day, month and year in some
//    order, a single run of eight digits is yyyyMMdd;
//  - a first run of three or more digits is the year, followed by month and day;
//  - otherwise the year comes last, and whether day or month comes first is decided once for
//    the whole table (see Reader): the order under which more of the table's dates are real
//    dates wins; then the order under which the dates, taken in record order, go backwards
//    less often (records are appended day by day); then the one that puts fewer dates after
//    today; a table that still fits both orders is read in the order of the system's short date
//    form;
//  - a two-digit year is 19yy from 30 to 99 and 20yy from 00 to 29, the usual window of
//    systems that wrote two-digit years.
namespace TkDate {

enum class Order { DayFirst, MonthFirst };

// The form written to the table: yyyy-MM-dd.
QString write(const QDate &date);

// Whether the locale's short date form puts the day before the month.
Order localeOrder(const QLocale &locale = QLocale::system());

// One date text read in the given order; an invalid date when the text is no date.
QDate read(const QString &text, Order order);

// The reading order decided for the date texts of one table.
class Reader
{
public:
    Reader() = default;
    // `texts` are the table's date texts in record order.
    Reader(const QStringList &texts, const QDate &today, Order fallback = localeOrder());

    Order order() const { return m_order; }
    QDate read(const QString &text) const { return TkDate::read(text, m_order); }
    // True when the text is already in the written form.
    static bool isWrittenForm(const QString &text);

private:
    Order m_order = Order::DayFirst;
};

} // namespace TkDate
