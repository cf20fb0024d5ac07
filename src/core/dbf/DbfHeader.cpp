/*
 * Reads, checks and writes the header of a dBASE table. parse() takes the 32-byte prefix and the
 * whole header that DbfHeader::read fetched. It walks the 32-byte field descriptors up to the 0x0D
 * mark and gives each field its offset in the record. It then checks that the fields fill the
 * record length and that every record fits in the file. forFields() builds the header of a new
 * table from field specs, using the same width rules, and toBytes() writes a header back out in
 * the layout that parse() reads.
 */
#include "core/dbf/DbfHeader.h"

#include "core/dbf/DbfError.h"

#include <QDate>

#include <cstring>

namespace dbf {

namespace {

// Each byte is cast to uint8_t before it is widened, so a byte such as 0xFF cannot sign-extend
// into the high bits.
std::uint32_t le32(const char *p)
{
    return std::uint32_t(std::uint8_t(p[0])) | std::uint32_t(std::uint8_t(p[1])) << 8
        | std::uint32_t(std::uint8_t(p[2])) << 16 | std::uint32_t(std::uint8_t(p[3])) << 24;
}

std::uint16_t le16(const char *p)
{
    return std::uint16_t(std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8);
}

// Only the low 16 bits of v are kept, so putLe32 can pass v >> 16 for the upper half.
void putLe16(char *p, std::uint32_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}

void putLe32(char *p, std::uint32_t v)
{
    putLe16(p, v);
    putLe16(p + 2, v >> 16);
}

// A first byte outside this list makes parse() report NotDbase rather than Corrupt.
bool isKnownVersion(std::uint8_t v)
{
    switch (v) {
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x43:
    case 0x63:
    case 0x83:
    case 0x8B:
    case 0x8E:
    case 0xCB:
    case 0xE5:
    case 0xF5:
    case 0xFB:
        return true;
    default:
        return false;
    }
}

// This is the set of types accepted when reading; forFields() allows only CNFDLIW when creating.
bool isKnownType(char t)
{
    return QByteArrayView("CNFDLIWMBGYT@+O0").contains(t);
}

// Width rules shared by reading and creating; returns an error text or "".
QString checkWidth(char type, int width, int decimals)
{
    if (width <= 0)
        return QStringLiteral("has width 0");
    switch (type) {
    case 'I':
        return width == 4 ? QString() : QStringLiteral("is an integer field not 4 bytes wide");
    case 'L':
        return width == 1 ? QString() : QStringLiteral("is a logical field not 1 byte wide");
    case 'D':
        return width == 8 ? QString() : QStringLiteral("is a date field not 8 bytes wide");
    case 'N':
    case 'F':
        if (width > 255)
            return QStringLiteral("is a numeric field wider than 255");
        // Positive decimals must stay below the width: width 5 with 5 decimals fails, while width
        // 5 with 0 decimals passes.
        if (decimals < 0 || (decimals > 0 && decimals >= width))
            return QStringLiteral("has more decimals than its width allows");
        return {};
    default:
        return {};
    }
}

// C and W fields store the width's high byte in the decimals byte.
bool hasLongWidth(char type)
{
    return type == 'C' || type == 'W';
}

} // namespace

DbfHeader DbfHeader::parse(const QString &path, std::int64_t fileSize, const QByteArray &prefix,
                           const QByteArray &all)
{
    // The lambda only builds the Error; each caller throws it.
    auto corrupt = [&](const QString &detail) {
        return Error(ErrorKind::Corrupt, path, QStringLiteral("corrupt table: ") + detail);
    };
    // read() leaves the prefix empty for a file under 32 bytes, so such a file is reported as not
    // a dBASE table.
    if (prefix.size() < PrefixSize)
        throw Error(ErrorKind::NotDbase, path, QStringLiteral("not a dBASE table (too short)"));

    DbfHeader h;
    const char *p = prefix.constData();
    h.version = std::uint8_t(p[0]);
    if (!isKnownVersion(h.version))
        throw Error(ErrorKind::NotDbase, path, QStringLiteral("not a dBASE table"));
    h.recordCount = le32(p + 4);
    h.headerLength = le16(p + 8);
    h.recordLength = le16(p + 10);
    // Only the value 1 marks encryption; otherwise nonce and keyCheck stay all zero.
    h.encrypted = p[15] == 1;
    if (h.encrypted) {
        std::memcpy(h.nonce.data(), p + 16, NonceSize);
        std::memcpy(h.keyCheck.data(), p + 24, KeyCheckSize);
    }

    // The smallest possible header is 32 + 32 + 1 = 65 bytes: the prefix, one descriptor and the
    // terminator.
    if (h.headerLength < PrefixSize + DescriptorSize + 1)
        throw corrupt(QStringLiteral("header length %1 is too small").arg(h.headerLength));
    // read() leaves `all` empty when the stored length is out of range, so the size comparison
    // catches that case too.
    if (h.headerLength > fileSize || all.size() != h.headerLength)
        throw corrupt(
            QStringLiteral("header length %1 is beyond the end of the file").arg(h.headerLength));

    const char *bytes = all.constData();
    int pos = PrefixSize;
    int offset = 1;
    bool terminated = false;
    while (pos < h.headerLength) {
        if (std::uint8_t(bytes[pos]) == Terminator) {
            terminated = true;
            break;
        }
        // A descriptor that would cross the header end stops the walk without the end mark, and
        // that is reported below.
        if (pos + DescriptorSize > h.headerLength)
            break;
        const char *d = bytes + pos;
        FieldLayout f;
        // The name takes up to 11 bytes, stops at the first NUL and is trimmed of blanks.
        f.name = QString::fromLatin1(d, qstrnlen(d, 11)).trimmed();
        f.type = char(std::toupper(std::uint8_t(d[11])));
        f.width = std::uint8_t(d[16]);
        f.decimals = std::uint8_t(d[17]);
        // Example: a C field with width byte 44 and decimals byte 1 has width 44 + 256 = 300 and
        // decimals 0.
        if (hasLongWidth(f.type)) {
            f.width += f.decimals * 256;
            f.decimals = 0;
        }
        const QString label = QStringLiteral("field %1").arg(h.fields.size() + 1);
        if (!isKnownType(f.type))
            throw corrupt(label + QStringLiteral(" has an unknown type"));
        if (const QString bad = checkWidth(f.type, f.width, f.decimals); !bad.isEmpty())
            throw corrupt(label + QLatin1Char(' ') + bad);
        // Offsets accumulate from 1. Fields of widths 10 and 4 get offsets 1 and 11, and the
        // record length must then be 15.
        f.offset = offset;
        offset += f.width;
        if (offset > h.recordLength)
            throw corrupt(label + QStringLiteral(" lies beyond the record length"));
        h.fields.push_back(f);
        // The check runs after the push, so the 256th descriptor is the one that fails.
        if (h.fields.size() > MaxFields)
            throw corrupt(QStringLiteral("too many fields"));
        pos += DescriptorSize;
    }
    if (!terminated)
        throw corrupt(QStringLiteral("the field list has no end mark"));
    if (h.fields.empty())
        throw corrupt(QStringLiteral("no fields"));
    if (offset != h.recordLength)
        throw corrupt(QStringLiteral("record length %1 does not match the fields (%2)")
                          .arg(h.recordLength)
                          .arg(offset));
    // The product is done in 64 bits because a count up to 2^32-1 times a length up to 65535
    // overflows 32 bits.
    const std::int64_t needed
        = std::int64_t(h.headerLength) + std::int64_t(h.recordCount) * h.recordLength;
    if (needed > fileSize)
        throw corrupt(QStringLiteral("%1 records do not fit in the file").arg(h.recordCount));
    return h;
}

DbfHeader DbfHeader::forFields(const QString &path, const QList<FieldSpec> &specs)
{
    auto invalid = [&](const QString &detail) { return Error(ErrorKind::Usage, path, detail); };
    if (specs.isEmpty())
        throw invalid(QStringLiteral("a table needs at least one field"));
    if (specs.size() > MaxFields)
        throw invalid(QStringLiteral("too many fields"));

    DbfHeader h;
    int offset = 1;
    for (const FieldSpec &s : specs) {
        // The type is upper-cased first, so 'c' is accepted as 'C'.
        const char type = char(std::toupper(std::uint8_t(s.type)));
        const bool nameOk = !s.name.isEmpty() && s.name.size() <= 10
            && std::all_of(s.name.begin(), s.name.end(), [](QChar c) {
                   return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
               });
        if (!nameOk)
            throw invalid(QStringLiteral("invalid field name \"%1\"").arg(s.name));
        if (!QByteArrayView("CNFDLIW").contains(type))
            throw invalid(QStringLiteral("field %1 has an unsupported type").arg(s.name));
        if (const QString bad = checkWidth(type, s.width, s.decimals); !bad.isEmpty())
            throw invalid(QStringLiteral("field %1 ").arg(s.name) + bad);
        // checkWidth ignores decimals for types other than N and F, so they are rejected here.
        if ((type != 'N' && type != 'F') && s.decimals != 0)
            throw invalid(QStringLiteral("field %1 cannot have decimals").arg(s.name));
        h.fields.push_back({ s.name, type, s.width, s.decimals, offset });
        offset += s.width;
        // Checked after every field so recordLength, including the flag byte, fits its 16 bits.
        if (offset > 0xFFFF)
            throw invalid(QStringLiteral("the record is longer than 65535 bytes"));
    }
    h.recordLength = std::uint16_t(offset);
    // Example: three fields give 32 + 3*32 + 1 = 129 bytes.
    h.headerLength = std::uint16_t(PrefixSize + DescriptorSize * specs.size() + 1);
    return h;
}

QByteArray DbfHeader::dateAndCount() const
{
    // Out covers header bytes 1 to 7: year minus 1900, month and day, then the count at out offset
    // 3.
    QByteArray out(7, '\0');
    const QDate today = QDate::currentDate();
    out[0] = char(today.year() - 1900);
    out[1] = char(today.month());
    out[2] = char(today.day());
    putLe32(out.data() + 3, recordCount);
    return out;
}

QByteArray DbfHeader::toBytes() const
{
    // The buffer starts zero-filled, and headerLength must leave room for every descriptor plus
    // the terminator. Bytes that nothing writes stay zero.
    QByteArray out(headerLength, '\0');
    char *p = out.data();
    p[0] = char(version);
    std::memcpy(p + 1, dateAndCount().constData(), 7);
    putLe16(p + 8, headerLength);
    putLe16(p + 10, recordLength);
    if (encrypted) {
        p[15] = 1;
        std::memcpy(p + 16, nonce.data(), NonceSize);
        std::memcpy(p + 24, keyCheck.data(), KeyCheckSize);
    }
    int pos = PrefixSize;
    for (const FieldLayout &f : fields) {
        char *d = p + pos;
        const QByteArray name = f.name.toLatin1();
        // At most 10 name bytes are copied, so byte 10 stays NUL and ends the name.
        std::memcpy(d, name.constData(), std::min<qsizetype>(name.size(), 10));
        d[11] = f.type;
        // This splits the width the same way parse() joins it: 300 becomes byte 16 = 44 and byte
        // 17 = 1.
        if (hasLongWidth(f.type)) {
            d[16] = char(f.width & 0xFF);
            d[17] = char(f.width >> 8);
        } else {
            d[16] = char(f.width);
            d[17] = char(f.decimals);
        }
        pos += DescriptorSize;
    }
    p[pos] = char(Terminator);
    return out;
}

} // namespace dbf
