#include "words/CompanionTables.h"

#include "support/TestFiles.h"
#include "words/WordTablesFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class CompanionTablesTest : public ::testing::Test, protected WordTablesFixture
{
};

TEST_F(CompanionTablesTest, RemovedWordsAreAppendedToATableCreatedEmptyWhenMissing)
{
    const RemovedWordsTable removed(session);
    EXPECT_EQ(removed.path(), session.userDataFolder + QStringLiteral("/rem.dbf"));
    ASSERT_TRUE(removed.createIfMissing());
    EXPECT_TRUE(removed.read().isEmpty());
    EXPECT_TRUE(
        dbf::Table(removed.path(), dbf::OpenMode::ReadOnly, session.databaseKey).isEncrypted());

    removed.append(QStringLiteral(" the apple "), QStringLiteral("la manzana"));
    const QByteArray bytes = TestFiles::read(removed.path());
    EXPECT_FALSE(removed.createIfMissing());
    EXPECT_EQ(TestFiles::read(removed.path()), bytes);
    removed.append(QStringLiteral("我们"), QStringLiteral("nosotros"));

    const QList<RemovedWordsTable::Entry> entries = removed.read();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].primary, QStringLiteral("the apple"));
    EXPECT_EQ(entries[0].secondary, QStringLiteral("la manzana"));
    EXPECT_EQ(entries[1].primary, QStringLiteral("我们"));
    EXPECT_EQ(entries[1].example, QString());
}

TEST_F(CompanionTablesTest, ImportedListsAreAppendedReadAndCleared)
{
    const ImportedListsTable lists(session);
    EXPECT_THROW(lists.read(), dbf::Error);
    lists.append(QStringLiteral("fruit.csv"), QStringLiteral("21/03/2024"));
    lists.append(QStringLiteral("verbs.zip"), QStringLiteral("22/03/2024"));
    const QList<ImportedListsTable::Entry> entries = lists.read();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, QStringLiteral("fruit.csv"));
    EXPECT_EQ(entries[1].date, QStringLiteral("22/03/2024"));

    lists.clear();
    EXPECT_TRUE(lists.read().isEmpty());
    EXPECT_FALSE(lists.createIfMissing());
}

TEST_F(CompanionTablesTest, NotepadIsAPlainTableRewrittenAsAWhole)
{
    const NotepadTable notepad(session);
    notepad.write({ { QStringLiteral("the house"), QStringLiteral("la casa"),
                      QStringLiteral("found in Home") },
                    { QStringLiteral("the door"), QStringLiteral("la puerta"), QString() } });
    // Plain: it opens without any key.
    dbf::Table plain(notepad.path(), dbf::OpenMode::ReadOnly);
    EXPECT_FALSE(plain.isEncrypted());
    EXPECT_EQ(plain.recordCount(), 2);
    plain.close();

    notepad.write(
        { { QStringLiteral("the window"), QStringLiteral("la ventana"), QStringLiteral("note") } });
    const QList<NotepadTable::Row> rows = notepad.read();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].primary, QStringLiteral("the window"));
    EXPECT_EQ(rows[0].secondary, QStringLiteral("la ventana"));
    EXPECT_EQ(rows[0].notepad, QStringLiteral("note"));
    EXPECT_EQ(QDir(session.userDataFolder).entryList(QDir::Files | QDir::Hidden),
              QStringList { QStringLiteral("np.dbf") });
}

} // namespace
