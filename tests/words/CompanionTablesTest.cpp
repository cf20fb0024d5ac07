/*
 * Checks the removed-words, imported-lists and notepad tables that sit beside the category tables
 * in the session's user data folder. Each test writes through the table class and reads back
 * through the class, through dbf::Table or as raw bytes. The removed-words table is created empty
 * and encrypted with the session's database key. Reading or querying the imported-lists table
 * before anything is appended throws dbf::Error. The notepad is written without a key and replaced
 * whole on each write.
 */
#include "words/CompanionTables.h"

#include "support/TestFiles.h"
#include "words/WordTablesFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// WordTablesFixture supplies the `session` whose user data folder and database key every table
// here uses.
class CompanionTablesTest : public ::testing::Test, protected WordTablesFixture
{
};

TEST_F(CompanionTablesTest, RemovedWordsAreAppendedToATableCreatedEmptyWhenMissing)
{
    const RemovedWordsTable removed(session);
    EXPECT_EQ(removed.path(), session.userDataFolder + QStringLiteral("/rem.dbf"));
    // True means the file was made here; the second call further down returns false on a file that
    // already exists.
    ASSERT_TRUE(removed.createIfMissing());
    EXPECT_TRUE(removed.read().isEmpty());
    // Opening with the session key and finding it encrypted shows that createIfMissing makes an
    // encrypted table.
    EXPECT_TRUE(
        dbf::Table(removed.path(), dbf::OpenMode::ReadOnly, session.databaseKey).isEncrypted());

    // The blanks around " the apple " are dropped on the way in, as entries[0].primary shows.
    removed.append(QStringLiteral(" the apple "), QStringLiteral("la manzana"));
    // The bytes are taken after a real append, so the next two checks prove createIfMissing leaves
    // an existing, non-empty table alone.
    const QByteArray bytes = TestFiles::read(removed.path());
    EXPECT_FALSE(removed.createIfMissing());
    EXPECT_EQ(TestFiles::read(removed.path()), bytes);
    removed.append(QStringLiteral("我们"), QStringLiteral("nosotros"));

    const QList<RemovedWordsTable::Entry> entries = removed.read();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].primary, QStringLiteral("the apple"));
    EXPECT_EQ(entries[0].secondary, QStringLiteral("la manzana"));
    EXPECT_EQ(entries[1].primary, QStringLiteral("我们"));
    // append takes no example, so the example field reads back as a null QString.
    EXPECT_EQ(entries[1].example, QString());
}

TEST_F(CompanionTablesTest, ImportedListsAreAppendedReadAndCleared)
{
    const ImportedListsTable lists(session);
    // A missing table is an error here. After clear() further down, reading gives an empty list
    // instead.
    EXPECT_THROW(lists.read(), dbf::Error);
    lists.append(QStringLiteral("fruit.csv"), QStringLiteral("21/03/2024"));
    lists.append(QStringLiteral("verbs.zip"), QStringLiteral("22/03/2024"));
    const QList<ImportedListsTable::Entry> entries = lists.read();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, QStringLiteral("fruit.csv"));
    EXPECT_EQ(entries[1].date, QStringLiteral("22/03/2024"));

    // clear keeps the file and removes its rows: read is empty and createIfMissing finds the table
    // still there.
    lists.clear();
    EXPECT_TRUE(lists.read().isEmpty());
    EXPECT_FALSE(lists.createIfMissing());
}

TEST_F(CompanionTablesTest, ImportedListNamesLongerThanTheFieldAreRecognisedAsFarAsItHolds)
{
    const ImportedListsTable lists(session);
    EXPECT_THROW(lists.contains(QStringLiteral("x.csv")), dbf::Error);
    // 3 bytes a character: the 100-byte field holds 33 of them and never a third of one.
    const QString chinese = QString::fromUtf8("水果和蔬菜的名字").repeated(6) + ".csv";
    // 120 'a' and the two-byte é: the field keeps the first 100 'a' and leaves out é, which would
    // not fit whole.
    const QString latin = QString(120, QLatin1Char('a')) + "é.csv";
    lists.append(chinese, QStringLiteral("21/03/2024"));
    lists.append(latin, QStringLiteral("21/03/2024"));
    // Stored in other case, yet "fruit.csv" and " fruit.csv " are found, so contains ignores case
    // and outer blanks.
    lists.append(QStringLiteral("Fruit.CSV"), QStringLiteral("21/03/2024"));
    // 48 three-byte characters make 144 bytes; whole characters that fit in 100 bytes number 33,
    // using 99 bytes.
    ASSERT_EQ(lists.read().at(0).name, chinese.left(33));

    struct Case
    {
        QString name;
        bool imported;
    };
    // A name is cut as the stored one was and must equal it in full: a 32-character prefix or one
    // changed first character does not match a 33-character entry.
    const QList<Case> cases {
        { chinese, true },
        { latin, true },
        { QString(100, QLatin1Char('a')) + "é", true },
        { QString(99, QLatin1Char('a')) + "é", false }, // é would be cut in half: left out
        { "fruit.csv", true },
        { " fruit.csv ", true },
        { chinese.left(32), false },
        { QString::fromUtf8("果") + chinese.mid(1), false },
        { "fruit.xlsx", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(lists.contains(c.name), c.imported) << c.name.toStdString();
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
    // Both rows of the first write are present.
    EXPECT_EQ(plain.recordCount(), 2);
    plain.close();

    // This write has one row and replaces both earlier rows, as the read below shows.
    notepad.write(
        { { QStringLiteral("the window"), QStringLiteral("la ventana"), QStringLiteral("note") } });
    const QList<NotepadTable::Row> rows = notepad.read();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].primary, QStringLiteral("the window"));
    EXPECT_EQ(rows[0].secondary, QStringLiteral("la ventana"));
    EXPECT_EQ(rows[0].notepad, QStringLiteral("note"));
    // Counting hidden files too, np.dbf is the only file left after two writes.
    EXPECT_EQ(QDir(session.userDataFolder).entryList(QDir::Files | QDir::Hidden),
              QStringList { QStringLiteral("np.dbf") });
}

} // namespace
