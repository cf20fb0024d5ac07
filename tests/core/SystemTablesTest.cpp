/*
 * Tests SystemRecord, which reads and writes fields of the one record in a dbf table opened with a
 * DatabaseKey, and LanguageList, which turns each record of a language table into a LanguageEntry.
 * Before each SystemRecord test the fixture creates a one-record table from
 * SystemRecord::layout().
 */
#include "core/LanguageList.h"
#include "core/SystemRecord.h"
#include "core/dbf/Table.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The same key creates the tables and opens them for reading.
const dbf::DatabaseKey Key = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());

class SystemRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // appendStart begins a new record, each field's assign or assignNumber fills it, and
        // append stores it. The text is stored with padding and surrounding spaces, so reads have
        // to trim it.
        dbf::Table t = dbf::Table::create(m_path, SystemRecord::layout(), Key);
        t.appendStart();
        t.field(SystemRecord::PrimaryLanguage).assign(QStringLiteral("English   "));
        t.field(SystemRecord::UserName).assign(QStringLiteral("  Zoë Ἀθηνᾶ "));
        t.field(SystemRecord::Installed).assignNumber(1);
        t.field(SystemRecord::MicDevice).assignNumber(2);
        t.field(SystemRecord::ArchivePassword).assign(QStringLiteral("s3cret"));
        t.append();
    }

    TempDir m_dir;
    QString m_path = m_dir.file(QStringLiteral("ada.dbf"));
};

// readField returns text trimmed and numbers as integers. A text field that was never assigned
// reads as an empty QString.
TEST_F(SystemRecordTest, ReadsFieldsTrimmedAndTyped)
{
    const SystemRecord record(m_path, Key);
    EXPECT_EQ(record.readField(SystemRecord::PrimaryLanguage), QVariant(QStringLiteral("English")));
    // Characters outside Latin-1 survive the round trip.
    EXPECT_EQ(record.readField(SystemRecord::UserName), QVariant(QStringLiteral("Zoë Ἀθηνᾶ")));
    EXPECT_EQ(record.readField(SystemRecord::Installed), QVariant(1));
    EXPECT_EQ(record.readNumber(SystemRecord::MicDevice), 2);
    EXPECT_EQ(record.readText(SystemRecord::ArchivePassword), QStringLiteral("s3cret"));
    EXPECT_EQ(record.readText(SystemRecord::Email), QString());
}

// writeNumber changes the existing record in place: other fields keep their values and no record
// is added.
TEST_F(SystemRecordTest, WriteNumberStoresIntoTheRecord)
{
    const SystemRecord record(m_path, Key);
    record.writeNumber(SystemRecord::MicDevice, 5);
    record.writeNumber(SystemRecord::Installed, 0);
    EXPECT_EQ(record.readNumber(SystemRecord::MicDevice), 5);
    EXPECT_EQ(record.readNumber(SystemRecord::Installed), 0);
    EXPECT_EQ(record.readText(SystemRecord::PrimaryLanguage), QStringLiteral("English"));
    EXPECT_EQ(dbf::Table(m_path, dbf::OpenMode::ReadOnly, Key).recordCount(), 1);
}

// Each failure throws dbf::Error: a missing file, field 33 beyond the layout, no key, and a table
// without records, for reads and writes alike.
TEST_F(SystemRecordTest, MissingOrEmptyTableOrFieldIsAnError)
{
    EXPECT_THROW(SystemRecord(m_dir.file(QStringLiteral("none.dbf")), Key).readField(1),
                 dbf::Error);
    EXPECT_THROW(SystemRecord(m_path, Key).readField(33), dbf::Error);
    EXPECT_THROW(SystemRecord(m_path, std::nullopt).readField(1), dbf::Error);
    // Creating the table again at the same path replaces the fixture's table with an empty one.
    dbf::Table::create(m_path, SystemRecord::layout(), Key);
    EXPECT_THROW(SystemRecord(m_path, Key).readField(1), dbf::Error);
    EXPECT_THROW(SystemRecord(m_path, Key).writeNumber(29, 1), dbf::Error);
}

// LanguageList reads by field number: 1 is the folder name, 2 and 7 the unpack flags, 6 the
// installed flag and 8 the order. recordNumber counts from 1. With an empty order, pairName puts
// the given language first ("English-Spanish"); with "1" it puts the entry first
// ("Arabic-English").
TEST(LanguageListTest, ReadsEveryLanguageInRecordOrder)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("adla.dbf"));
    {
        dbf::Table t = dbf::Table::create(path,
                                          { { "LANGUAGE", 'C', 30 },
                                            { "UNPACK", 'I', 4 },
                                            { "F3", 'C', 10 },
                                            { "F4", 'C', 10 },
                                            { "F5", 'C', 10 },
                                            { "INSTALLED", 'I', 4 },
                                            { "UNPACK2", 'I', 4 },
                                            { "ORDER", 'C', 2 } },
                                          Key);
        const QList<std::tuple<const char *, int, int, int, const char *>> rows = {
            { "Spanish", 0, 1, 0, "" },
            { "Chineses", 0, 0, 1, "" },
            { "Arabic", 1, 1, 0, "1" },
        };
        for (const auto &[name, unpack, installed, unpack2, order] : rows) {
            t.appendStart();
            t.field(1).assign(QString::fromLatin1(name));
            t.field(2).assignNumber(unpack);
            t.field(6).assignNumber(installed);
            t.field(7).assignNumber(unpack2);
            t.field(8).assign(QString::fromLatin1(order));
            t.append();
        }
    }
    const QList<LanguageEntry> list = LanguageList::read(path, Key);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].folderName, QStringLiteral("Spanish"));
    EXPECT_TRUE(list[0].installed);
    EXPECT_FALSE(list[0].unpackStarted);
    EXPECT_EQ(list[0].pairName(QStringLiteral("English")), QStringLiteral("English-Spanish"));
    EXPECT_FALSE(list[1].installed);
    EXPECT_TRUE(list[1].unpackStarted);
    EXPECT_EQ(list[2].recordNumber, 3);
    EXPECT_EQ(list[2].pairName(QStringLiteral("English")), QStringLiteral("Arabic-English"));
}

} // namespace
