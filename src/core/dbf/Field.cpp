/*
 * Reads and writes one field of the table's current record through the table's header and record
 * buffer. Reads decode the bytes by type letter: UTF-16 for W, 32-bit integers for I, and
 * otherwise UTF-8 with a Latin-1 fallback. Writes encode and pad by type. assignNumber and
 * assignFlag format their value and route it back through assign or each other, so the padding and
 * fit rules live in assign alone.
 */
#include "core/dbf/Field.h"

#include "core/dbf/Table.h"

#include <QStringDecoder>

#include <cmath>
#include <cstring>

namespace dbf {

namespace {

QString decodeSingleByte(const char *p, int length)
{
    // Bytes that are not valid UTF-8 are decoded as Latin-1 instead, so every byte still yields a
    // character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(p, length));
    if (utf8.hasError())
        return QString::fromLatin1(p, length);
    return text;
}

// An I field's value: 32 bits, little-endian.
std::int32_t int32At(const char *p)
{
    std::uint32_t v = 0;
    // The loop starts at the most significant byte (p[3]) and shifts each lower byte in after it.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(p[i]);
    return std::int32_t(v);
}

// The longest prefix of `utf8` that fits `width` bytes without splitting a character.
qsizetype fittingUtf8(const QByteArray &utf8, int width)
{
    if (utf8.size() <= width)
        return utf8.size();
    // Example: "abcé" is 61 62 63 C3 A9 and the width is 4. utf8[4] is a continuation byte, so n
    // falls to 3 and the é is dropped whole.
    qsizetype n = width;
    while (n > 0 && (std::uint8_t(utf8[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

// The UTF-16 units of `text` that fit a W field of `width` bytes without splitting a pair.
qsizetype fittingUnits(const QString &text, int width)
{
    // Each unit takes 2 bytes, so width 5 holds 2 units. A high surrogate left last without its
    // pair is dropped.
    qsizetype units = std::min<qsizetype>(text.size(), width / 2);
    if (units > 0 && units < text.size() && text[units - 1].isHighSurrogate())
        --units;
    return units;
}

} // namespace

QString Field::fittedText(char type, int width, const QString &text)
{
    switch (type) {
    case 'W':
        return text.left(std::max<qsizetype>(fittingUnits(text, width), 0));
    case 'C': {
        const QByteArray utf8 = text.toUtf8();
        // C text is cut by UTF-8 bytes the same way assign() cuts it, so the result matches what a
        // later read returns.
        return QString::fromUtf8(utf8.left(fittingUtf8(utf8, width)));
    }
    default:
        return text;
    }
}

QString Field::name() const
{
    return m_table->m_header.fields[m_index].name;
}

char Field::type() const
{
    return m_table->m_header.fields[m_index].type;
}

int Field::width() const
{
    return m_table->m_header.fields[m_index].width;
}

int Field::decimals() const
{
    return m_table->m_header.fields[m_index].decimals;
}

const char *Field::bytes() const
{
    return m_table->record() + m_table->m_header.fields[m_index].offset;
}

char *Field::editableBytes()
{
    return m_table->editableRecord() + m_table->m_header.fields[m_index].offset;
}

QByteArray Field::raw() const
{
    return QByteArray(bytes(), width());
}

QString Field::text() const
{
    return textOf(type(), bytes(), width());
}

QString Field::textOf(char type, const char *p, int w)
{
    switch (type) {
    case 'W': {
        int units = 0;
        // Reading stops at the first all-zero unit or after width/2 units, and an odd last byte is
        // ignored.
        while (units < w / 2 && (p[2 * units] != 0 || p[2 * units + 1] != 0))
            ++units;
        QString text(units, Qt::Uninitialized);
        for (int i = 0; i < units; ++i)
            text[i]
                = QChar(std::uint16_t(std::uint8_t(p[2 * i]) | std::uint8_t(p[2 * i + 1]) << 8));
        return text;
    }
    case 'I':
        return QString::number(int32At(p));
    default:
        return decodeSingleByte(p, w);
    }
}

std::int64_t Field::toInt() const
{
    const char *p = bytes();
    switch (type()) {
    case 'I':
        return int32At(p);
    case 'L':
        return toBool() ? 1 : 0;
    default: {
        // Whole numbers are tried first so that values beyond double precision stay exact. "12.7"
        // fails that step, parses as 12.7 and truncates to 12.
        const QString t = text().trimmed();
        bool ok = false;
        const qlonglong whole = t.toLongLong(&ok);
        if (ok)
            return whole;
        const double d = t.toDouble(&ok);
        if (!ok || std::isnan(d))
            return 0;
        // A value beyond the 64-bit range (1e300, inf) reads as the nearest end of it.
        constexpr double Limit = 9223372036854775808.0; // 2^63
        // Casting a double at or beyond 2^63 to int64 is undefined, so both ends are clamped
        // first.
        if (d >= Limit)
            return INT64_MAX;
        if (d < -Limit)
            return INT64_MIN;
        return std::int64_t(d);
    }
    }
}

bool Field::toBool() const
{
    if (type() == 'L') {
        const char c = bytes()[0];
        // Any other byte, a blank included, reads as false.
        return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    if (type() == 'I' || type() == 'N' || type() == 'F')
        return toInt() != 0;
    const QString t = text().trimmed();
    // "Yes" and "True" match in any case, while "T" and "1" must match exactly.
    return t.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("T")
        || t == QLatin1String("1");
}

void Field::assign(const QString &text)
{
    const int w = width();
    switch (type()) {
    case 'W': {
        char *p = editableBytes();
        std::memset(p, 0, w);
        const qsizetype units = fittingUnits(text, w);
        for (qsizetype i = 0; i < units; ++i) {
            const char16_t u = text[i].unicode();
            p[2 * i] = char(u & 0xFF);
            p[2 * i + 1] = char(u >> 8);
        }
        return;
    }
    case 'I':
    case 'L':
        if (type() == 'L')
            assignFlag(QStringLiteral("TtYy1").contains(text.trimmed().left(1))
                       && !text.trimmed().isEmpty());
        else
            assignNumber(text.trimmed().toLongLong());
        return;
    case 'N':
    case 'F': {
        // The value is right-aligned and blank-padded, so "3.5" in width 6 becomes "   3.5". Only
        // its length is checked, not its digits.
        const QByteArray value = text.trimmed().toLatin1();
        if (value.size() > w)
            throw Error(
                ErrorKind::Usage, m_table->path(),
                QStringLiteral("the value %1 does not fit field %2").arg(text.trimmed(), name()));
        char *p = editableBytes();
        std::memset(p, ' ', w);
        std::memcpy(p + w - value.size(), value.constData(), value.size());
        return;
    }
    default: {
        // C and D fields get the UTF-8 text left-aligned and blank-padded, cut before a partial
        // character.
        const QByteArray utf8 = text.toUtf8();
        char *p = editableBytes();
        std::memset(p, ' ', w);
        std::memcpy(p, utf8.constData(), fittingUtf8(utf8, w));
        return;
    }
    }
}

void Field::assignNumber(std::int64_t number)
{
    switch (type()) {
    case 'I': {
        // The range is checked before the 32-bit cast, which would otherwise wrap.
        if (number < INT32_MIN || number > INT32_MAX)
            throw Error(
                ErrorKind::Usage, m_table->path(),
                QStringLiteral("the value %1 does not fit field %2").arg(number).arg(name()));
        char *p = editableBytes();
        const auto v = std::uint32_t(std::int32_t(number));
        for (int i = 0; i < 4; ++i)
            p[i] = char((v >> (8 * i)) & 0xFF);
        return;
    }
    case 'L':
        assignFlag(number != 0);
        return;
    case 'N':
    case 'F':
        // With decimals the number is formatted to them, so 42 with 2 decimals becomes "42.00".
        // assign() then right-aligns it or throws when it is too wide.
        assign(decimals() > 0 ? QString::number(double(number), 'f', decimals())
                              : QString::number(number));
        return;
    default:
        assign(QString::number(number));
        return;
    }
}

void Field::assignFlag(bool flag)
{
    if (type() == 'L')
        editableBytes()[0] = flag ? 'T' : 'F';
    else
        assignNumber(flag ? 1 : 0);
}

} // namespace dbf
