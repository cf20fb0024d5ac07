/*
 * Tests CatsTable, which keeps the names, kinds and prefixes of the 17 categories in cats.dbf. The
 * list is created with default values only when no file of that name exists in any letter case,
 * and an existing file is never replaced, even a damaged one. read returns Contents with 0-based
 * lists, while writeNameAndKind takes a 1-based category number. Each test checks through
 * CatsTable and, where the stored form matters, by opening the file directly with dbf::Table.
 */
#include "words/CatsTable.h"

#include "support/TestFiles.h"
#include "words/WordTablesFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace L = CategoryLayout;

namespace {

class CatsTableTest : public ::testing::Test, protected WordTablesFixture
{
protected:
    // The lowercase name that a newly created list gets.
    QString catsPath() const { return session.userDataFolder + QStringLiteral("/cats.dbf"); }
};

TEST_F(CatsTableTest, CreatedWhenMissingWithTheDefaultNamesKindsAndPrefixes)
{
    const CatsTable cats(session);
    EXPECT_FALSE(cats.exists());
    // createIfMissing returns true only when it wrote a new file.
    ASSERT_TRUE(cats.createIfMissing());
    EXPECT_EQ(cats.path(), catsPath());

    // The file itself, as every window reads it: 17 fields, three records.
    dbf::Table table(catsPath(), dbf::OpenMode::ReadOnly, session.databaseKey);
    EXPECT_TRUE(table.isEncrypted());
    EXPECT_EQ(table.fieldCount(), 17);
    ASSERT_EQ(table.recordCount(), 3);
    const struct
    {
        int record;
        int field;
        const char *value;
    } cells[] = {
        { 1, 1, "Getting Started" },
        { 1, 2, "Food and Eating Out" },
        { 1, 10, "Time" },
        { 1, 17, "Custom 3" },
        { 2, 13, "" },
        { 2, 14, "p" },
        { 3, 1, "\\g" },
        { 3, 4, "\\ma" },
        { 3, 11, "\\s" },
        { 3, 14, "\\p" },
        { 3, 15, "" },
    };
    for (const auto &c : cells) {
        table.go(c.record);
        // Record 2 field 14 reads as the single Phrase kind in contents; field 13 is empty.
        EXPECT_EQ(table.field(c.field).text().trimmed(), QString::fromUtf8(c.value))
            << "record " << c.record << " field " << c.field;
    }

    const CatsTable::Contents contents = cats.read();
    // Contents lists are 0-based, so names[2] is field 3 of record 1.
    ASSERT_EQ(contents.names.size(), 17);
    EXPECT_EQ(contents.names[2], QStringLiteral("The Body"));
    EXPECT_EQ(contents.kinds[13], L::Kind::Phrase);
    EXPECT_EQ(contents.kinds.count(L::Kind::Phrase), 1);
    EXPECT_EQ(contents.prefixes[1], QStringLiteral("\\f"));
}

TEST_F(CatsTableTest, AnExistingListIsNeverOverwritten)
{
    // Present under another letter case, with the learner's own names.
    const QString existing
        = makeTable(QStringLiteral("Cats.DBF"), L::catsTable(), 3, [](dbf::Table &t, int record) {
              if (record == 1)
                  t.field(2).assign(QStringLiteral("Cuisine"));
          });
    const QByteArray bytes = TestFiles::read(existing);
    const CatsTable cats(session);
    // The path resolves to the existing file's own case.
    EXPECT_EQ(cats.path(), existing);
    EXPECT_FALSE(cats.createIfMissing());
    EXPECT_EQ(TestFiles::read(existing), bytes);
    // No second, lowercase file is created beside it.
    EXPECT_EQ(QDir(session.userDataFolder).entryList(QDir::Files | QDir::Hidden),
              QStringList { QStringLiteral("Cats.DBF") });
    EXPECT_EQ(cats.names()[1], QStringLiteral("Cuisine"));

    // Even a file that is no table is left alone.
    QFile::remove(existing);
    // A file that is not a table at all is still left alone by createIfMissing.
    TestFiles::write(catsPath(), "damaged");
    EXPECT_FALSE(CatsTable(session).createIfMissing());
    EXPECT_EQ(TestFiles::read(catsPath()), QByteArray("damaged"));
}

TEST_F(CatsTableTest, NamesAndKindsAreWrittenOneByOneOrAllTogether)
{
    const CatsTable cats(session);
    cats.createIfMissing();
    // The category number is 1-based and the name is stored trimmed.
    cats.writeNameAndKind(3, QStringLiteral(" Le corps "), L::Kind::Phrase);
    cats.writeNameAndKind(14, QStringLiteral("Phrases"), L::Kind::Word);
    CatsTable::Contents contents = cats.read();
    EXPECT_EQ(contents.names[2], QStringLiteral("Le corps"));
    EXPECT_EQ(contents.kinds[2], L::Kind::Phrase);
    EXPECT_EQ(contents.names[13], QStringLiteral("Phrases"));
    EXPECT_EQ(contents.kinds[13], L::Kind::Word);
    EXPECT_EQ(contents.names[1], QStringLiteral("Food and Eating Out"));
    // Writing a name and kind leaves the prefixes and the other names as they were.
    EXPECT_EQ(contents.prefixes[2], QStringLiteral("\\b"));

    QStringList names;
    QList<L::Kind> kinds;
    for (int i = 1; i <= 17; ++i) {
        names << QStringLiteral("Liste %1").arg(i);
        kinds << (i % 2 ? L::Kind::Phrase : L::Kind::Word);
    }
    // writeAll replaces all 17 names and kinds, keeping the three records and the default
    // prefixes.
    cats.writeAll(names, kinds);
    contents = cats.read();
    EXPECT_EQ(contents.names, names);
    EXPECT_EQ(contents.kinds, kinds);
    EXPECT_EQ(contents.prefixes[13], QStringLiteral("\\p"));
    EXPECT_EQ(dbf::Table(catsPath(), dbf::OpenMode::ReadOnly, session.databaseKey).recordCount(),
              3);

    // Numbers outside 1 to 17 throw instead of being clamped.
    for (const int outside : { 0, 18 })
        EXPECT_THROW(cats.writeNameAndKind(outside, QStringLiteral("x"), L::Kind::Word),
                     dbf::Error);
}

TEST_F(CatsTableTest, AShortListReadsDefaultsAndGetsItsRecordsWhenWritten)
{
    // Only record 1 exists, with its first name set.
    makeTable(QStringLiteral("cats.dbf"), L::catsTable(), 1,
              [](dbf::Table &t, int) { t.field(1).assign(QStringLiteral("Premiers pas")); });
    const CatsTable cats(session);
    CatsTable::Contents contents = cats.read();
    EXPECT_EQ(contents.names[0], QStringLiteral("Premiers pas"));
    // A field present in the record but empty reads as empty; a missing record reads as the
    // defaults.
    EXPECT_EQ(contents.names[1], QString()); // present in the record, empty
    EXPECT_EQ(contents.kinds[13], L::Kind::Phrase); // record 2 missing: the default
    EXPECT_EQ(contents.prefixes[0], QStringLiteral("\\g"));

    // Writing to a short list adds its missing records, leaving the defaults in place for kinds
    // and prefixes.
    cats.writeNameAndKind(2, QStringLiteral("Cuisine"), L::Kind::Word);
    dbf::Table table(catsPath(), dbf::OpenMode::ReadOnly, session.databaseKey);
    EXPECT_EQ(table.recordCount(), 3);
    contents = cats.read();
    EXPECT_EQ(contents.names[0], QStringLiteral("Premiers pas"));
    EXPECT_EQ(contents.names[1], QStringLiteral("Cuisine"));
    EXPECT_EQ(contents.kinds[13], L::Kind::Phrase);
    EXPECT_EQ(contents.prefixes[6], QStringLiteral("\\c"));
}

TEST_F(CatsTableTest, AMissingListIsReportedAsMissing)
{
    try {
        // With no file, read reports NotFound for the lowercase path.
        CatsTable(session).read();
        FAIL() << "no error";
    } catch (const dbf::Error &e) {
        EXPECT_EQ(e.kind(), dbf::ErrorKind::NotFound);
        EXPECT_EQ(e.file(), catsPath());
    }
    // Writing also fails and does not create the list; only createIfMissing does that.
    EXPECT_THROW(CatsTable(session).writeNameAndKind(1, QStringLiteral("x"), L::Kind::Word),
                 dbf::Error);
    EXPECT_FALSE(QFile::exists(catsPath()));
}

} // namespace
