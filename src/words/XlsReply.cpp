/*
 * Writes and checks the reply that the .xls reader child process sends. The reply is a header line
 * followed by either "broken" or a run of row heads and then "end <count>". Each head is "row <n>
 * <s1> <s2> <s3> <s4>" and is followed at once by the four cells' raw UTF-8 bytes, whose sizes the
 * head gives. parse accepts only a reply that matches this form exactly, within MaxBytes and the
 * per-number limits. Any deviation gives no result, while "broken" gives a Parsed whose workbook
 * flag stays false.
 */
#include "words/XlsReply.h"

#include <QList>
#include <QStringDecoder>

namespace XlsReply {

namespace {

const QByteArray Header = QByteArrayLiteral("glossarion-xls 1\n");
const QByteArray Broken = QByteArrayLiteral("broken\n");

// Reads one line (without its "\n") at `pos` and moves past it; nothing without a line end.
std::optional<QByteArrayView> line(QByteArrayView reply, qsizetype &pos)
{
    const qsizetype stop = reply.indexOf('\n', pos);
    if (stop < 0)
        return std::nullopt;
    const QByteArrayView text = reply.sliced(pos, stop - pos);
    pos = stop + 1;
    return text;
}

// A decimal number of at most `max`, without sign or leading zero.
std::optional<qint64> number(QByteArrayView text, qint64 max)
{
    // Nine digits keep the value far below the qint64 limit before max is checked. Leading zeros
    // are refused so each number has one spelling: "0" is read, "07" is not.
    if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

// "<word> <n> <n> …" with exactly `count` numbers after the word.
std::optional<QList<qint64>> numbers(QByteArrayView text, QByteArrayView word, int count,
                                     const QList<qint64> &max)
{
    QList<QByteArrayView> parts;
    // Splits at every single blank, so a doubled or trailing blank leaves an empty part, which
    // number() refuses.
    for (qsizetype from = 0;;) {
        const qsizetype blank = text.indexOf(' ', from);
        parts.append(text.sliced(from, (blank < 0 ? text.size() : blank) - from));
        if (blank < 0)
            break;
        from = blank + 1;
    }
    // Example: "row 3 4 5 0 0" with count 5 splits into six parts, with "row" first.
    if (parts.size() != count + 1 || parts.front() != word)
        return std::nullopt;
    QList<qint64> values;
    for (int i = 0; i < count; ++i) {
        const std::optional<qint64> value = number(parts[i + 1], max[i]);
        if (!value)
            return std::nullopt;
        values.append(*value);
    }
    return values;
}

// A cell's UTF-8 bytes as text; a U+FEFF that begins the cell is kept as the character it is.
std::optional<QString> utf8(QByteArrayView bytes)
{
    // Stateless with ConvertInitialBom keeps a leading U+FEFF in the text instead of dropping it.
    // The cell then reads back exactly as row() wrote it with toUtf8().
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless
                               | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

} // namespace

QByteArray header()
{
    return Header;
}

QByteArray broken()
{
    return Header + Broken;
}

QByteArray row(int number, const std::array<QString, 4> &cells)
{
    std::array<QByteArray, 4> bytes;
    // Example: row(3, {"Haus", "house", "", ""}) gives "row 3 4 5 0 0\n" then "Haushouse". No
    // separator follows the cells; the sizes in the head alone mark where each one ends.
    QByteArray out = QByteArrayLiteral("row ") + QByteArray::number(number);
    for (int c = 0; c < 4; ++c) {
        bytes[c] = cells[c].toUtf8();
        out += ' ' + QByteArray::number(bytes[c].size());
    }
    out += '\n';
    for (const QByteArray &b : bytes)
        out += b;
    return out;
}

QByteArray end(int rowCount)
{
    return QByteArrayLiteral("end ") + QByteArray::number(rowCount) + '\n';
}

std::optional<Parsed> parse(QByteArrayView reply)
{
    if (reply.size() > MaxBytes || !reply.startsWith(Header))
        return std::nullopt;
    qsizetype pos = Header.size();
    // "broken" counts only when it is the whole rest of the reply, and then parsed.workbook stays
    // false.
    if (reply.sliced(pos) == QByteArrayView(Broken))
        return Parsed {};
    Parsed parsed;
    parsed.workbook = true;
    int last = 0;
    for (;;) {
        const std::optional<QByteArrayView> text = line(reply, pos);
        if (!text)
            return std::nullopt;
        if (text->startsWith("end ")) {
            const auto count = numbers(*text, "end", 1, { MaxRow });
            // The reply must end right after the end line, and the end count must equal the rows
            // received.
            if (!count || count->front() != parsed.rows.size() || pos != reply.size())
                return std::nullopt;
            return parsed;
        }
        const auto head = numbers(
            *text, "row", 5, { MaxRow, MaxCellBytes, MaxCellBytes, MaxCellBytes, MaxCellBytes });
        // Row numbers must rise strictly from above 0, so a repeated or out-of-order row refuses
        // the whole reply.
        if (!head || (*head)[0] <= last)
            return std::nullopt;
        last = int((*head)[0]);
        std::array<QString, 4> cells;
        bool any = false;
        for (int c = 0; c < 4; ++c) {
            const qint64 size = (*head)[c + 1];
            // A cell size that reaches past the received bytes means a cut-off reply.
            if (size > reply.size() - pos)
                return std::nullopt;
            const std::optional<QString> cell = utf8(reply.sliced(pos, size));
            if (!cell)
                return std::nullopt;
            pos += size;
            cells[c] = *cell;
            any = any || !cell->isEmpty();
        }
        // The writer sends only rows with a non-empty cell, so a row of four empty cells refuses
        // the whole reply.
        if (!any)
            return std::nullopt;
        parsed.rows.insert(last, cells);
    }
}

} // namespace XlsReply
