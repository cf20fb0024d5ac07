// Damaged and foreign files must give an error naming the file: no crash, no read past the end,
// nothing written.
#include "core/dbf/Table.h"

#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using dbf::ErrorKind;
using dbf::OpenMode;
using dbf::Table;

namespace {

// A plain table of three records with a C 10 and an N 5 field: header 97 bytes, records 16.
QByteArray validTable(const TempDir &dir)
{
    // Builds the file through Table::create so each damage below starts from bytes the library
    // itself writes. The header is 32 bytes, plus two 32-byte field descriptors, plus a terminator
    // at byte 96, which makes 97. A record is one leading byte plus widths 10 and 5, which makes
    // 16.
    const QString path = dir.file(QStringLiteral("valid.dbf"));
    {
        Table t = Table::create(path, { { "NAME", 'C', 10 }, { "NUM", 'N', 5 } });
        for (int i = 0; i < 3; ++i) {
            t.appendStart();
            t.field(1).assign(QStringLiteral("word %1").arg(i));
            t.field(2).assignNumber(i);
            t.append();
        }
    }
    return TestFiles::read(path);
}

// what names the case in traces, kind is the error expected, and apply damages a copy of the valid
// bytes.
struct Damage
{
    const char *what;
    ErrorKind kind;
    std::function<void(QByteArray &)> apply;
};

// Writes v as a little-endian 16-bit value at offset at.
void setLe16(QByteArray &b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

TEST(CorruptFile, IsRefusedWithTheFileNamed)
{
    TempDir dir;
    const QByteArray valid = validTable(dir);
    // The extra byte after the records is the end byte, which the later test replaces.
    ASSERT_EQ(valid.size(), 97 + 3 * 16 + 1);

    // Byte 4 holds the record count, 8 the header length and 10 the record length. Field
    // descriptors start at 32 and 64, with the type at +11 and the width at +16. Record lengths of
    // 15 and 17 disagree with the 16 the fields add up to.
    const std::vector<Damage> damages = {
        { "empty file", ErrorKind::NotDbase, [](QByteArray &b) { b.clear(); } },
        { "ten bytes", ErrorKind::NotDbase, [](QByteArray &b) { b.truncate(10); } },
        { "text file", ErrorKind::NotDbase,
          [](QByteArray &b) { b = QByteArray("name,number\nword,1\n").repeated(10); } },
        { "unknown version", ErrorKind::NotDbase, [](QByteArray &b) { b[0] = 0x00; } },
        { "cut inside the header", ErrorKind::Corrupt, [](QByteArray &b) { b.truncate(50); } },
        { "cut inside the records", ErrorKind::Corrupt,
          [](QByteArray &b) { b.truncate(97 + 24); } },
        { "header length beyond the file", ErrorKind::Corrupt,
          [](QByteArray &b) { setLe16(b, 8, 0xFFFF); } },
        { "header length too small", ErrorKind::Corrupt, [](QByteArray &b) { setLe16(b, 8, 33); } },
        { "header length before the end mark", ErrorKind::Corrupt,
          [](QByteArray &b) { setLe16(b, 8, 96); } },
        { "record length too long", ErrorKind::Corrupt, [](QByteArray &b) { setLe16(b, 10, 17); } },
        { "record length too short", ErrorKind::Corrupt,
          [](QByteArray &b) { setLe16(b, 10, 15); } },
        { "record count beyond the file", ErrorKind::Corrupt,
          [](QByteArray &b) {
              b[4] = char(0xE8);
              b[5] = 0x03;
          } },
        { "huge record count", ErrorKind::Corrupt, [](QByteArray &b) { b[7] = char(0xFF); } },
        { "width 0", ErrorKind::Corrupt, [](QByteArray &b) { b[32 + 16] = 0; } },
        { "width beyond the record", ErrorKind::Corrupt, [](QByteArray &b) { b[64 + 16] = 100; } },
        { "long width beyond the record", ErrorKind::Corrupt,
          [](QByteArray &b) { b[32 + 17] = 2; } },
        { "unknown field type", ErrorKind::Corrupt, [](QByteArray &b) { b[32 + 11] = '#'; } },
        { "integer field of two bytes", ErrorKind::Corrupt,
          [](QByteArray &b) {
              b[64 + 11] = 'I';
              b[64 + 16] = 2;
          } },
        { "no end of the field list", ErrorKind::Corrupt, [](QByteArray &b) { b[96] = 'X'; } },
        { "no fields", ErrorKind::Corrupt,
          [](QByteArray &b) {
              b[32] = 0x0D;
              setLe16(b, 8, 33 + 32);
              setLe16(b, 10, 1);
          } },
    };
    const QString path = dir.file(QStringLiteral("damaged.dbf"));
    // Every damage is tried in both modes, and the bytes are compared afterwards, so even a failed
    // read-write open must not have written anything.
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.what);
        QByteArray bytes = valid;
        d.apply(bytes);
        TestFiles::write(path, bytes);
        for (OpenMode mode : { OpenMode::ReadOnly, OpenMode::ReadWrite }) {
            try {
                // Construction alone has to throw; reaching ADD_FAILURE means the damaged file was
                // accepted.
                Table t(path, mode);
                ADD_FAILURE() << "opened";
            } catch (const dbf::Error &e) {
                EXPECT_EQ(int(e.kind()), int(d.kind)) << e.what();
                EXPECT_TRUE(e.message().contains(path)) << e.what();
            }
        }
        EXPECT_EQ(TestFiles::read(path), bytes) << "the file was changed";
    }
}

TEST(CorruptFile, TrailingBytesAfterTheRecordsAreIgnored)
{
    // What an append leaves when it is cut off before the header counts the new record.
    TempDir dir;
    QByteArray bytes = validTable(dir);
    // The end byte is replaced by one uncounted 16-byte record and a new end byte. Because the
    // header still says 3, the extra bytes are ignored, and the next append becomes record 4 where
    // the 'z' bytes were.
    bytes.chop(1);
    bytes += QByteArray(16, 'z') + char(0x1A);
    const QString path = dir.file(QStringLiteral("longer.dbf"));
    TestFiles::write(path, bytes);
    {
        Table t(path, OpenMode::ReadWrite);
        EXPECT_EQ(t.recordCount(), 3);
        t.appendStart();
        t.field(1).assign(QStringLiteral("fourth"));
        t.append();
    }
    Table t(path, OpenMode::ReadOnly);
    ASSERT_TRUE(t.go(4));
    EXPECT_EQ(t.field(1).text().trimmed(), QStringLiteral("fourth"));
}

// toInt clamps values beyond the 64-bit range to its nearest end, reads NaN as 0, accepts exponent
// forms and truncates fractions toward zero (-12.9 gives -12, 0.1 gives 0). toBool is true exactly
// when that result is non-zero.
TEST(CorruptFile, NumbersBeyondTheIntegerRangeReadAsItsNearestEnd)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("numbers.dbf"));
    const std::vector<std::pair<const char *, std::int64_t>> cases = {
        { "1e300", INT64_MAX },
        { "-1e300", INT64_MIN },
        { "9.3e18", INT64_MAX },
        { "-9.3e18", INT64_MIN },
        { "inf", INT64_MAX },
        { "-inf", INT64_MIN },
        { "nan", 0 },
        { "-12.9", -12 },
        { "1.5e3", 1500 },
        { "0.1", 0 },
    };
    {
        // A width of 20 holds each text in the cases as written.
        Table t = Table::create(path, { { "VALUE", 'N', 20 } });
        for (const auto &c : cases) {
            t.appendStart();
            t.field(1).assign(QString::fromLatin1(c.first));
            t.append();
        }
    }
    Table t(path, OpenMode::ReadOnly);
    ASSERT_EQ(t.recordCount(), int(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        ASSERT_TRUE(t.go(int(i) + 1));
        EXPECT_EQ(t.field(1).toInt(), cases[i].second);
        EXPECT_EQ(t.field(1).toBool(), cases[i].second != 0);
    }
}

// Opening a folder path throws dbf::Error instead of producing a table.
TEST(CorruptFile, AFolderIsNotATable)
{
    TempDir dir;
    EXPECT_THROW(Table(dir.path(), OpenMode::ReadOnly), dbf::Error);
}

} // namespace
