// libFuzzer target for the date forms of the time-keeping table: the input is the date texts of
// a table, one a line (the first byte chooses the system's order). What must hold: every date
// read comes back the same from the form that is written, in either order, and that form is
// recognised as the written one; a text in the written form reads the same in either order; a
// table without a date whose order matters is read in the system's order.
#include "study/timekeeping/TkDate.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>

namespace {

constexpr const char *Target = "tk_date_fuzz";

void check(bool condition, const char *what)
{
    FuzzSupport::check(condition, Target, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const TkDate::Order fallback
        = data[0] % 2 == 0 ? TkDate::Order::DayFirst : TkDate::Order::MonthFirst;
    const QStringList texts
        = QString::fromUtf8(FuzzSupport::bytes(data + 1, size - 1)).split(QLatin1Char('\n'));
    const TkDate::Reader reader(texts, QDate(2024, 3, 1), fallback);

    bool anyAmbiguous = false;
    for (const QString &text : texts) {
        const QDate day = TkDate::read(text, TkDate::Order::DayFirst);
        const QDate month = TkDate::read(text, TkDate::Order::MonthFirst);
        anyAmbiguous = anyAmbiguous || day != month;
        const QDate date = reader.read(text);
        check(date == (reader.order() == TkDate::Order::DayFirst ? day : month),
              "the reader reads in neither order");
        if (TkDate::Reader::isWrittenForm(text))
            check(day == month, "a date in the written form depends on the order");
        if (!date.isValid())
            continue;
        const QString written = TkDate::write(date);
        check(TkDate::read(written, TkDate::Order::DayFirst) == date
                  && TkDate::read(written, TkDate::Order::MonthFirst) == date,
              "a written date reads back as another");
        check(TkDate::Reader::isWrittenForm(written), "a written date is not in the written form");
    }
    if (!anyAmbiguous)
        check(reader.order() == fallback, "a table that fits both orders left the system's order");
    return 0;
}
