/*
 * Tests the dBASE-style Table class, and each TEST_P runs twice: once on a plain table and once on
 * an encrypted one, chosen by the fixture's key(). The fixture creates and reopens one table in a
 * fresh temporary folder. fill() writes numbered records, and numbers() reads the NUMBER column
 * back through a separate read-only open, so each check sees what reached the file rather than
 * what the writing object still holds. The plain TESTs at the end cover what only one kind of
 * table does: wrong keys, the bytes on disk, invalid field lists and missing files.
 */
#include "core/dbf/Table.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <numeric>

#include <gtest/gtest.h>

using dbf::DatabaseKey;
using dbf::ErrorKind;
using dbf::FieldSpec;
using dbf::OpenMode;
using dbf::Table;

namespace {

// Nine fields, one of each type, plus a narrow W field and a C field wider than 255. Tests reach
// them by position 1..9 and by name, so reordering breaks both. The text-cut tests count W widths
// at two bytes per UTF-16 unit: WORD's 500 bytes hold 250 units and SHORTW's 6 hold 3.
const QList<FieldSpec> AllTypes = {
    { "NAME", 'C', 20 },  { "COUNT", 'N', 6 },  { "PRICE", 'N', 8, 2 },
    { "WHEN", 'D', 8 },   { "FLAG", 'L', 1 },   { "NUMBER", 'I', 4 },
    { "WORD", 'W', 500 }, { "SHORTW", 'W', 6 }, { "LONGC", 'C', 300 },
};

DatabaseKey testKey()
{
    // Every call builds the key from the same text, so a table created with one call opens with
    // the next.
    return DatabaseKey::fromText(QStringLiteral("a key used by the table tests only, 32+ bytes"));
}

// Plain and encrypted tables must behave the same everywhere.
class TableTest : public ::testing::TestWithParam<bool>
{
protected:
    std::optional<DatabaseKey> key() const
    {
        // true gives an encrypted table, false a plain one, which is the only difference between
        // the two runs of each TEST_P.
        return GetParam() ? std::optional(testKey()) : std::nullopt;
    }
    Table create(const QList<FieldSpec> &fields = AllTypes)
    {
        // Creating over an existing file replaces it (see CreateReplacesAnExistingTable), so
        // fill() and create() always start from zero records.
        return Table::create(m_path, fields, key());
    }
    Table open(OpenMode mode = OpenMode::ReadWrite) { return Table(m_path, mode, key()); }

    // Appends records whose NUMBER field is 1..n and NAME is "rec <n>".
    void fill(int n)
    {
        // t ends with this scope, so the table is closed before numbers() or open() reads the
        // file.
        Table t = create();
        for (int i = 1; i <= n; ++i) {
            t.appendStart();
            t.field("NUMBER").assignNumber(i);
            t.field("NAME").assign(QStringLiteral("rec %1").arg(i));
            t.append();
        }
    }
    std::vector<int> numbers()
    {
        Table t = open(OpenMode::ReadOnly);
        std::vector<int> out;
        // first() is false on an empty table, so numbers() then returns an empty vector; skip() is
        // false after the last record.
        for (bool more = t.first(); more; more = t.skip())
            out.push_back(int(t.field("NUMBER").toInt()));
        return out;
    }

    // m_dir must be declared before m_path, because members initialise in declaration order and
    // m_path asks m_dir for a file name.
    TempDir m_dir;
    QString m_path = m_dir.file(QStringLiteral("words.dbf"));
};

TEST_P(TableTest, EveryFieldTypeRoundTrips)
{
    const QString chinese = QStringLiteral("我们学习中文，每天练习");
    const QString arabic = QStringLiteral("مرحبا بالعالم");
    const QString greek = QStringLiteral("Καλημέρα κόσμε");
    // 300 characters fill LONGC exactly, so a width above 255 has to survive create and reopen;
    // layout(9).width checks it.
    const QString longC(300, QLatin1Char('x'));
    {
        Table t = create();
        for (const QString &word : { chinese, arabic, greek }) {
            t.appendStart();
            t.field(1).assign(QStringLiteral("café"));
            // COUNT is 6 wide, so -1234 (5 characters) comes back right-aligned as " -1234".
            t.field(2).assignNumber(-1234);
            t.field(3).assign(QStringLiteral("12.50"));
            t.field(4).assign(QStringLiteral("20261212"));
            t.field(5).assignFlag(true);
            t.field(6).assignNumber(-32768);
            t.field(7).assign(word);
            t.field(8).assign(QStringLiteral("Yes"));
            t.field(9).assign(longC);
            t.append();
        }
    }
    Table t = open(OpenMode::ReadOnly);
    ASSERT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.layout(7).width, 500);
    EXPECT_EQ(t.layout(9).width, 300);
    int row = 0;
    // row advances with skip(), so it indexes the word written to the same record and ends at 3.
    for (bool more = t.first(); more; more = t.skip(), ++row) {
        EXPECT_EQ(t.field(1).text().trimmed(), QStringLiteral("café"));
        EXPECT_EQ(t.field(2).toInt(), -1234);
        EXPECT_EQ(t.field(2).text(), QStringLiteral(" -1234"));
        EXPECT_EQ(t.field(3).text().trimmed(), QStringLiteral("12.50"));
        EXPECT_EQ(t.field(4).text(), QStringLiteral("20261212"));
        EXPECT_TRUE(t.field(5).toBool());
        EXPECT_EQ(t.field(6).toInt(), -32768);
        EXPECT_EQ(t.field(7).text(), (QStringList { chinese, arabic, greek }[row]));
        EXPECT_EQ(t.field(8).text(), QStringLiteral("Yes"));
        EXPECT_EQ(t.field(9).text(), longC);
    }
    EXPECT_EQ(row, 3);
}

TEST_P(TableTest, TextIsCutToTheFieldWithoutSplittingCharacters)
{
    // 250 units at 2 bytes each make exactly 500, so nothing is cut.
    const QString exact(250, QChar(0x4E2D)); // fills the 500-byte W field exactly
    // 4 UTF-16 units in all, but SHORTW fits only 3; keeping 3 would split the pair, so only "ab"
    // may remain.
    const QString emoji = QStringLiteral("ab\U0001F600"); // a surrogate pair at units 2 and 3
    {
        Table t = create();
        t.appendStart();
        t.field("WORD").assign(exact);
        t.field("SHORTW").assign(emoji); // 3 units fit, the pair must not be split
        // é takes 2 bytes in UTF-8: 11 of them make 22, and only 10 whole ones fit in 20.
        t.field("NAME").assign(QStringLiteral("ééééééééééé")); // 22 bytes into 20
        t.append();
        t.appendStart();
        // 254 units cut to 250 leave exactly the first record's text.
        t.field("WORD").assign(exact + QStringLiteral("more"));
        t.append();
    }
    Table t = open(OpenMode::ReadOnly);
    ASSERT_TRUE(t.first());
    EXPECT_EQ(t.field("WORD").text(), exact);
    EXPECT_EQ(t.field("SHORTW").text(), QStringLiteral("ab"));
    EXPECT_EQ(t.field("NAME").text().trimmed(), QString(10, QChar(0xE9)));
    ASSERT_TRUE(t.skip());
    EXPECT_EQ(t.field("WORD").text(), exact);
}

TEST_P(TableTest, EmptyTableHasNoRecords)
{
    create();
    Table t = open(OpenMode::ReadOnly);
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_FALSE(t.first());
    EXPECT_FALSE(t.last());
    // With no records the pointer stands at 0, eof() is true and a field reads as empty text.
    EXPECT_EQ(t.recordNumber(), 0);
    EXPECT_TRUE(t.eof());
    EXPECT_FALSE(t.skip());
    EXPECT_TRUE(t.field("WORD").text().isEmpty());
}

TEST_P(TableTest, EditsAreWrittenWhenThePointerMovesAndOnClose)
{
    fill(5);
    {
        Table t = open();
        ASSERT_TRUE(t.go(2));
        t.field("NAME").assign(QStringLiteral("second"));
        // Moving to 4 must write the edit to record 2; the edit to record 4 is written only when t
        // closes at the end of the scope.
        ASSERT_TRUE(t.go(4));
        t.field("NAME").assign(QStringLiteral("fourth"));
        // The object reads its own held edit before anything is written.
        EXPECT_EQ(t.field("NAME").text().trimmed(), QStringLiteral("fourth"));
    }
    Table t = open(OpenMode::ReadOnly);
    QStringList names;
    for (bool more = t.first(); more; more = t.skip())
        names << t.field("NAME").text().trimmed();
    EXPECT_EQ(names, (QStringList { "rec 1", "second", "rec 3", "fourth", "rec 5" }));
}

TEST_P(TableTest, NavigationReportsTheCurrentRecord)
{
    fill(3);
    Table t = open(OpenMode::ReadOnly);
    EXPECT_TRUE(t.last());
    EXPECT_EQ(t.recordNumber(), 3);
    // From record 3, skip(-2) lands on 1; skip(-1) from 1 fails and leaves the pointer at 0.
    EXPECT_TRUE(t.skip(-2));
    EXPECT_EQ(t.recordNumber(), 1);
    EXPECT_FALSE(t.skip(-1));
    EXPECT_EQ(t.recordNumber(), 0);
    EXPECT_TRUE(t.go(2));
    EXPECT_EQ(t.field("NAME").text().trimmed(), QStringLiteral("rec 2"));
    // Only 1..3 exist, so both 4 and 0 are refused.
    EXPECT_FALSE(t.go(4));
    EXPECT_FALSE(t.go(0));
}

TEST_P(TableTest, PackRemovesDeletedRecordsAndRenumbers)
{
    fill(10);
    {
        Table t = open();
        ASSERT_TRUE(t.go(5));
        t.deleteRecord();
        ASSERT_TRUE(t.go(9));
        t.deleteRecord();
        // Recalling 9 undoes its deletion, so pack() removes only record 5: 10 records become 9
        // and the pointer returns to 1.
        t.recall();
        EXPECT_FALSE(t.isDeleted());
        ASSERT_TRUE(t.go(5));
        EXPECT_TRUE(t.isDeleted());
        t.pack();
        EXPECT_EQ(t.recordCount(), 9);
        EXPECT_EQ(t.recordNumber(), 1);
        ASSERT_TRUE(t.go(5));
        EXPECT_EQ(t.field("NUMBER").toInt(), 6); // the former record 6 is record 5
    }
    EXPECT_EQ(numbers(), (std::vector<int> { 1, 2, 3, 4, 6, 7, 8, 9, 10 }));
}

TEST_P(TableTest, DeletingTheOnlyRecordLeavesAnEmptyTableThatOpens)
{
    fill(1);
    {
        Table t = open();
        ASSERT_TRUE(t.first());
        t.deleteRecord();
        // Packing away the only record must leave a file that still opens and takes appends, as
        // the next blocks check.
        t.pack();
        EXPECT_EQ(t.recordCount(), 0);
        EXPECT_FALSE(t.first());
    }
    EXPECT_TRUE(numbers().empty());
    // and it still takes new records
    {
        Table t = open();
        t.appendStart();
        t.field("NUMBER").assignNumber(42);
        t.append();
    }
    EXPECT_EQ(numbers(), std::vector<int> { 42 });
}

TEST_P(TableTest, EmptyRemovesEveryRecord)
{
    fill(4);
    // The temporary Table is destroyed at the end of this statement, which closes it before
    // numbers() reads.
    open().empty();
    EXPECT_TRUE(numbers().empty());
}

TEST_P(TableTest, CreateReplacesAnExistingTable)
{
    fill(3);
    // One field over a 3-record table: the result has neither the old fields nor the old records.
    create({ { "ONLY", 'C', 5 } });
    Table t = open(OpenMode::ReadOnly);
    EXPECT_EQ(t.fieldCount(), 1);
    EXPECT_EQ(t.recordCount(), 0);
    // Hidden files are counted too, so a leftover temporary or journal file would show.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left behind";
}

TEST_P(TableTest, ReadOnlyTablesRefuseWrites)
{
    fill(1);
    const QByteArray before = [&] {
        QFile f(m_path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    Table t = open(OpenMode::ReadOnly);
    ASSERT_TRUE(t.first());
    // Each write is tried on its own; any that does not throw a Usage error is a failure.
    for (const auto &write : std::vector<std::function<void()>> {
             [&] { t.field("NAME").assign(QStringLiteral("x")); },
             [&] { t.appendStart(); },
             [&] { t.deleteRecord(); },
             [&] { t.pack(); },
             [&] { t.empty(); },
         }) {
        try {
            write();
            ADD_FAILURE() << "a write on a read-only table succeeded";
        } catch (const dbf::Error &e) {
            EXPECT_EQ(e.kind(), ErrorKind::Usage);
        }
    }
    t.close();
    QFile f(m_path);
    f.open(QIODevice::ReadOnly);
    // Even after close() the bytes are unchanged, so the refused writes left nothing to flush.
    EXPECT_EQ(f.readAll(), before);
}

TEST_P(TableTest, FieldsByNameIgnoreCaseAndUnknownFieldsThrow)
{
    create();
    Table t = open(OpenMode::ReadOnly);
    // Names ignore case and positions start at 1; an unknown name gives 0 from fieldPosition but
    // throws from field().
    EXPECT_EQ(t.fieldPosition(QStringLiteral("word")), 7);
    EXPECT_EQ(t.fieldPosition(QStringLiteral("missing")), 0);
    EXPECT_THROW(t.field(QStringLiteral("missing")), dbf::Error);
    EXPECT_THROW(t.field(0), dbf::Error);
    EXPECT_THROW(t.field(10), dbf::Error);
}

TEST_P(TableTest, NumbersThatDoNotFitAreRefused)
{
    Table t = create();
    t.appendStart();
    EXPECT_THROW(t.field("COUNT").assignNumber(12345678), dbf::Error);
    EXPECT_THROW(t.field("NUMBER").assignNumber(std::int64_t(1) << 40), dbf::Error);
    t.field("COUNT").assignNumber(999999);
    EXPECT_EQ(t.field("COUNT").toInt(), 999999);
}

// A column read deciphers only its field, and a W field only up to its end: it must still read
// what a scan of the records reads, in every record, across read chunks and cipher blocks.
TEST_P(TableTest, AColumnReadsAsTheRecordsDo)
{
    // Record i gets NUMBER 7i−3000, so values run from negative to positive.
    constexpr int Records = 1300; // more than one read chunk of these records
    {
        Table t = create();
        for (int i = 1; i <= Records; ++i) {
            t.appendStart();
            t.field("NUMBER").assignNumber(i * 7 - 3000);
            // 0 to 259 characters: empty, short, ending on and across cipher blocks, and longer
            // than the field's 250 (cut, no terminating NUL).
            t.field("WORD").assign(QString(i % 260, QChar(i % 3 == 0 ? u'é' : u'a' + i % 26)));
            t.field("SHORTW").assign(i % 2 ? QStringLiteral("abc") : QString());
            t.field("LONGC").assign(QStringLiteral("long %1 ").arg(i).repeated(i % 40));
            t.append();
        }
        // Deleted record 17 still appears both in the column and in a first()/skip() scan: both
        // lists keep 1300 entries.
        ASSERT_TRUE(t.go(17));
        t.deleteRecord();
    }
    Table t = open();
    ASSERT_TRUE(t.go(500));
    t.field("WORD").assign(QStringLiteral("edited, not yet written")); // written by the read
    for (const char *name : { "WORD", "SHORTW", "LONGC", "NUMBER", "NAME" }) {
        SCOPED_TRACE(name);
        const int position = t.fieldPosition(QLatin1String(name));
        // Reading a column leaves the pointer on record 500, which the next check confirms.
        const QStringList column = t.columnText(position);
        EXPECT_EQ(t.recordNumber(), 500);
        QStringList scanned;
        // Opened after columnText(), which has written record 500's held edit, so the scan sees
        // the edit too.
        Table reader = open(OpenMode::ReadOnly);
        for (bool more = reader.first(); more; more = reader.skip())
            scanned << reader.field(position).text();
        ASSERT_EQ(column.size(), Records);
        EXPECT_EQ(column, scanned);
    }
    // Index 499 is record 500.
    EXPECT_EQ(t.columnText(7)[499], QStringLiteral("edited, not yet written"));
    // Index 258 is record 259, which was given 259 characters and cut to WORD's 250.
    EXPECT_EQ(t.columnText(7)[258].size(), 250);
    // There are 9 fields, so position 10 is refused.
    EXPECT_THROW(t.columnText(10), dbf::Error);
}

TEST_P(TableTest, BulkAppendsReachTheFileWholeAndInOrder)
{
    constexpr int Records = 3000; // about 2.5 MB of these records: more than one gathering
    Table t = create();
    // From here appended records are gathered and reach the file in batches, not one by one.
    t.beginBulkAppend();
    const auto appendUpTo = [&](int last) {
        for (int i = t.recordCount() + 1; i <= last; ++i) {
            t.appendStart();
            t.field("NUMBER").assignNumber(i);
            t.field("NAME").assign(QStringLiteral("rec %1").arg(i));
            t.append();
        }
    };
    appendUpTo(1500);
    {
        // Another reader meanwhile finds a whole table: what the file counts, it holds.
        Table reader = open(OpenMode::ReadOnly);
        EXPECT_GT(reader.recordCount(), 0);
        EXPECT_LT(reader.recordCount(), 1500);
        EXPECT_TRUE(reader.go(reader.recordCount()));
        EXPECT_EQ(reader.field("NUMBER").toInt(), reader.recordCount());
    }
    appendUpTo(Records);
    EXPECT_EQ(t.recordCount(), Records);
    t.field("NAME").assign(QStringLiteral("last, edited")); // the appended record, still held
    ASSERT_TRUE(t.go(Records - 1)); // navigation writes what was gathered
    EXPECT_EQ(open(OpenMode::ReadOnly).recordCount(), Records);
    appendUpTo(Records + 1); // bulk appending has ended: this one goes out at once
    EXPECT_EQ(open(OpenMode::ReadOnly).recordCount(), Records + 1);
    t.close();

    // Expected NUMBERs 1..3001, in order.
    std::vector<int> expected(Records + 1);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(numbers(), expected);
    Table reader = open(OpenMode::ReadOnly);
    ASSERT_TRUE(reader.go(Records));
    // The edit made to record 3000 while it was still held was written along with it.
    EXPECT_EQ(reader.field("NAME").text().trimmed(), QStringLiteral("last, edited"));
    EXPECT_EQ(reader.columnText(reader.fieldPosition("NUMBER")).size(), Records + 1);
}

TEST_P(TableTest, EmptyingDropsRecordsStillGathered)
{
    fill(3);
    {
        Table t = open();
        t.beginBulkAppend();
        t.appendStart();
        t.field("NAME").assign(QStringLiteral("gathered"));
        t.append();
        // Emptying drops the gathered record along with the 3 in the file, and the next append is
        // written as a single record.
        t.empty();
        EXPECT_EQ(t.recordCount(), 0);
        t.appendStart();
        t.field("NUMBER").assignNumber(9);
        t.append();
    }
    EXPECT_EQ(numbers(), std::vector<int> { 9 });
}

// The suffix names each run Plain or Encrypted.
INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, TableTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Encrypted" : "Plain"; });

TEST(EncryptedTable, NeedsItsOwnKey)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("secret.dbf"));
    {
        Table t = Table::create(path, { { "WORD", 'W', 40 } }, testKey());
        t.appendStart();
        t.field(1).assign(QStringLiteral("confidential"));
        t.append();
    }
    // Both a missing key and a different key must fail with WrongKey, and the message must name
    // the file.
    for (const std::optional<DatabaseKey> &wrong :
         { std::optional<DatabaseKey>(), std::optional(DatabaseKey::fromText("another key")) }) {
        try {
            Table t(path, OpenMode::ReadWrite, wrong);
            ADD_FAILURE() << "opened with a wrong key";
        } catch (const dbf::Error &e) {
            EXPECT_EQ(e.kind(), ErrorKind::WrongKey);
            EXPECT_TRUE(e.message().contains(QStringLiteral("wrong database key")));
            EXPECT_TRUE(e.message().contains(path));
        }
    }
    // After the failed opens, the right key still reads the record, so the failures changed
    // nothing.
    Table t(path, OpenMode::ReadOnly, testKey());
    ASSERT_TRUE(t.first());
    EXPECT_EQ(t.field(1).text(), QStringLiteral("confidential"));
}

TEST(EncryptedTable, RecordAreaHoldsNoPlainText)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("secret.dbf"));
    const QString word = QStringLiteral("confidential");
    {
        Table t = Table::create(path, { { "WORD", 'W', 40 }, { "NOTE", 'C', 20 } }, testKey());
        t.appendStart();
        t.field(1).assign(word);
        t.field(2).assign(word);
        t.append();
    }
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // The word's raw UTF-16 bytes in host order; neither they nor the UTF-8 form may appear
    // anywhere in the file.
    const QByteArray utf16(reinterpret_cast<const char *>(word.utf16()), word.size() * 2);
    EXPECT_FALSE(bytes.contains(word.toUtf8()));
    EXPECT_FALSE(bytes.contains(utf16));
    EXPECT_EQ(bytes[0], char(0x03)) << "the header stays a dBASE header";
}

TEST(PlainTable, OpensWithOrWithoutAKey)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("plain.dbf"));
    {
        Table t = Table::create(path, { { "WORD", 'C', 10 } });
        t.appendStart();
        t.field(1).assign(QStringLiteral("open"));
        t.append();
    }
    // A key given for a plain table is not applied: the table reports itself unencrypted and reads
    // as written.
    Table t(path, OpenMode::ReadOnly, testKey());
    EXPECT_FALSE(t.isEncrypted());
    ASSERT_TRUE(t.first());
    EXPECT_EQ(t.field(1).text().trimmed(), QStringLiteral("open"));
}

TEST(CreateTable, RefusesInvalidFieldLists)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("bad.dbf"));
    const std::vector<QList<FieldSpec>> cases = {
        {},
        { { "", 'C', 10 } },
        { { "TOOLONGNAME", 'C', 10 } },
        { { "NAME", 'C', 0 } },
        { { "NAME", 'X', 10 } },
        { { "NUM", 'I', 2 } },
        { { "NUM", 'N', 5, 5 } },
        { { "A", 'C', 40000 }, { "B", 'C', 40000 } },
    };
    for (const auto &fields : cases) {
        EXPECT_THROW(Table::create(path, fields), dbf::Error);
        // Each refused create leaves no file at the path.
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST(OpenTable, MissingFileIsReportedByName)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("absent.dbf"));
    try {
        Table t(path, OpenMode::ReadOnly);
        FAIL();
    } catch (const dbf::Error &e) {
        // A missing file is a NotFound error whose message starts with the path.
        EXPECT_EQ(e.kind(), ErrorKind::NotFound);
        EXPECT_TRUE(e.message().startsWith(path));
    }
}

} // namespace
