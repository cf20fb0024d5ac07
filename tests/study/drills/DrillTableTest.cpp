/*
 * Unit tests for DrillTable, which stores each vocabulary drill as a table file in a per-session
 * folder. The fixture builds that folder for an English/French session and writes drills through
 * DrillTable's own create and append calls. Tests then read the drills back in two ways: through
 * DrillTable::read, which returns only the pairs a learner is shown, and straight from the file,
 * which returns every record. Comparing the two shows where reading stops, how saving an order
 * renumbers records, and that removal and editing act on the right record. The last tests cover
 * column sorting, word length limits and the clipboard and export row formats.
 */
#include "study/drills/DrillTable.h"

#include "core/dbf/DbfError.h"
#include "core/dbf/Table.h"
#include "words/WordTablesFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using DrillTable::Pair;

// Shared fixture; `s` is a reference into the WordTablesFixture's session, so every helper and
// test works on the same folder and settings.
struct DrillTableTest : ::testing::Test
{
    // The language pair is set before makeFolder, so the folder is made for English/French; tests
    // that change the pair later still use this folder.
    DrillTableTest()
    {
        s.primaryLanguage = QStringLiteral("English");
        s.learningLanguage = QStringLiteral("French");
        DrillTable::makeFolder(s);
    }

    // A drill whose pairs are "p<n>" / "s<n>", or an empty secondary word where `gaps` says.
    void write(const QString &name, int pairs, const QList<int> &gaps = {})
    {
        // create comes first so that append always has a table to add to; records are numbered
        // from 1 in append order.
        DrillTable::create(s, name);
        for (int n = 1; n <= pairs; ++n)
            DrillTable::append(s, name, QStringLiteral("p%1").arg(n),
                               gaps.contains(n) ? QString() : QStringLiteral("s%1").arg(n));
    }
    // Goes through DrillTable::read, so it lists only the pairs that reading shows, not records
    // after a stopping point.
    QStringList primaries(const QString &name) const
    {
        QStringList texts;
        for (const Pair &pair : DrillTable::read(s, name))
            texts << pair.primary;
        return texts;
    }
    // Every record of the drill's file, shown or not.
    QStringList stored(const QString &name) const
    {
        // Opens the file directly, read-only with the session key, bypassing DrillTable::read, so
        // records after an empty secondary word are listed as well.
        dbf::Table table(DrillTable::path(s, name), dbf::OpenMode::ReadOnly, s.databaseKey);
        QStringList texts;
        // first() and skip() return false once there are no more records, so an empty table yields
        // an empty list.
        for (bool more = table.first(); more; more = table.skip())
            texts << table.field(1).text() + "/" + table.field(2).text();
        return texts;
    }

    WordTablesFixture fx;
    Session &s = fx.session;
};

// Case "three" has an empty secondary word in record 3, so reading shows 2 of its 4 pairs. Only
// "Verbs" read under English/French stops at 14 of 20. A change of case, language pair or name
// lifts the cap, so those cases show all 20.
TEST_F(DrillTableTest, ReadingStopsAtAnEmptySecondaryAndAtFourteenVerbs)
{
    struct Case
    {
        QString name;
        int pairs;
        QList<int> gaps;
        QString primary;
        QString learning;
        int shown;
    };
    const QList<Case> cases {
        { "three", 4, { 3 }, "English", "French", 2 },
        { "Verbs", 20, {}, "English", "French", 14 },
        { "VERBS", 20, {}, "English", "Spanish", 20 },
        { "verbs", 20, {}, "Spanish", "French", 20 },
        { "verbs 2", 20, {}, "English", "French", 20 },
    };
    for (const Case &c : cases) {
        // The file is deleted first so that each case starts from a fresh table, even when an
        // earlier case's name leads to the same path.
        QFile::remove(DrillTable::path(s, c.name));
        write(c.name, c.pairs, c.gaps);
        // The languages are set after writing and before reading, so the stopping rule uses the
        // pair in force when read is called.
        s.primaryLanguage = c.primary;
        s.learningLanguage = c.learning;
        const QList<Pair> pairs = DrillTable::read(s, c.name);
        EXPECT_EQ(pairs.size(), c.shown) << c.name.toStdString();
        // Records are numbered from 1 in file order, so the last shown pair's number equals the
        // count shown, e.g. 14 for "Verbs".
        if (!pairs.isEmpty())
            EXPECT_EQ(pairs.last().recordNumber, c.shown) << c.name.toStdString();
    }
}

// Duplicates are found regardless of case and outer spaces (" verbs " clashes with "verbs"). Names
// with slashes or a leading dot are refused, a blank name asks for one, and an acceptable name
// gives an empty problem string.
TEST_F(DrillTableTest, NamesAreFileNamesFoundWithoutRegardToCase)
{
    write("verbs", 0);
    EXPECT_EQ(DrillTable::names(s), QStringList { "verbs" });
    const QString duplicate = "Drill name already used. Try a different name";
    const QString unsafe = R"(A drill name cannot hold "/" or "\" or begin with ".")";
    struct Case
    {
        QString name;
        QString problem;
    };
    const QList<Case> cases {
        { "Verbs", duplicate }, { " verbs ", duplicate }, { "../x", unsafe },
        { "a\\b", unsafe },     { ".hidden", unsafe },    { "  ", "Enter a drill name" },
        { "Food words", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(DrillTable::nameProblem(s, c.name), c.problem) << c.name.toStdString();
    // nameProblem only checks a name; "../x" must not have made a file on the way.
    EXPECT_FALSE(QFile::exists(fx.dir.file("x.dbf")));
    // 300 characters pass nameProblem but fail when the file is made, and that failure comes out
    // of create as dbf::Error.
    EXPECT_THROW(DrillTable::create(s, QString(300, 'x')), dbf::Error)
        << "a name the file system refuses";

    write("Food words", 1);
    write("able", 0);
    // names comes back ordered without regard to case: "able", "Food words", "verbs".
    EXPECT_EQ(DrillTable::names(s), (QStringList { "able", "Food words", "verbs" }));
    EXPECT_TRUE(DrillTable::remove(s, "able"));
    EXPECT_EQ(DrillTable::names(s), (QStringList { "Food words", "verbs" }));
}

TEST_F(DrillTableTest, SavedOrderRenumbersTheRecordsSoARemovalHitsTheRightPair)
{
    // Four pairs with record 4's secondary word empty, so reading yields p1..p3 and p4 sits after
    // the stopping point.
    write("d", 4, { 4 });
    QList<Pair> pairs = DrillTable::read(s, "d");
    ASSERT_EQ(pairs.size(), 3);
    pairs.swapItemsAt(0, 2); // p3 p2 p1
    // Writing p3 p2 p1 shows that saveOrder rewrites the shown records in the list's order and
    // keeps the unshown p4 after them.
    DrillTable::saveOrder(s, "d", pairs);
    EXPECT_EQ(stored("d"), (QStringList { "p3/s3", "p2/s2", "p1/s1", "p4/" }))
        << "the pair after the end of reading stays behind the shown ones";

    pairs = DrillTable::read(s, "d");
    // After the save, p3 carries record number 1, so a number taken from this new read addresses
    // the right pair.
    EXPECT_EQ(pairs.first(), (Pair { 1, "p3", "s3" }));
    ASSERT_TRUE(DrillTable::removePair(s, "d", pairs.first().recordNumber));
    EXPECT_EQ(primaries("d"), (QStringList { "p2", "p1" }));
    // Record 0 and record 9, which lies past the 3 records left, are both rejected with false
    // rather than removing anything.
    EXPECT_FALSE(DrillTable::removePair(s, "d", 0));
    EXPECT_FALSE(DrillTable::removePair(s, "d", 9));
    // After p3's removal the file holds p2, p1, p4, so record 2 is p1, and that is the pair
    // replaced by one/un.
    ASSERT_TRUE(DrillTable::edit(s, "d", 2, "one", "un"));
    EXPECT_EQ(stored("d"), (QStringList { "p2/s2", "one/un", "p4/" }));
    // Hidden files are counted too, so a temporary copy left by saveOrder, removePair or edit
    // would make this 2.
    EXPECT_TRUE(QDir(DrillTable::folder(s)).entryList(QDir::Hidden | QDir::Files).size() == 1)
        << "no temporary file is left";
}

// click returns true when it has just sorted ascending. A first click on a column sorts it up, a
// second click on the same column reverses it, and a click on a new column starts ascending again.
// Column 1 sorts by primary word and column 2 by secondary word.
TEST_F(DrillTableTest, SortingTwiceByAColumnReversesItAndAnotherColumnStartsAscending)
{
    QList<Pair> pairs { { 1, "b", "y" }, { 2, "c", "x" }, { 3, "a", "z" } };
    DrillTable::Sorting sorting;
    auto order = [&] {
        QString text;
        for (const Pair &pair : pairs)
            text += pair.primary;
        return text;
    };
    EXPECT_TRUE(sorting.click(pairs, 1));
    EXPECT_EQ(order(), "abc");
    EXPECT_FALSE(sorting.click(pairs, 1));
    EXPECT_EQ(order(), "cba");
    EXPECT_TRUE(sorting.click(pairs, 2));
    // Sorting by secondary word x,y,z puts the primaries in the order c,b,a.
    EXPECT_EQ(order(), "cba") << "x y z";
    EXPECT_FALSE(sorting.click(pairs, 2));
    EXPECT_EQ(order(), "abc");
    EXPECT_TRUE(sorting.click(pairs, 2));
}

// 150 copies of a non-ASCII letter are cut to their first 100 characters, so the limit counts
// characters, not encoded bytes.
TEST_F(DrillTableTest, WordsAreKeptToOneHundredCharacters)
{
    write("long", 0);
    const QString word(150, QChar(0x00E9));
    DrillTable::append(s, "long", word, QStringLiteral("s"));
    EXPECT_EQ(DrillTable::read(s, "long").first().primary, word.left(100));
}

TEST_F(DrillTableTest, ClipboardAndExportRows)
{
    const QList<Pair> pairs { { 1, "to go", "aller" }, { 2, "say \"hi\"", "dire" } };
    // Word and translation are separated by a tab and rows by CRLF, with no line ending after the
    // last row; quotes are kept as typed.
    EXPECT_EQ(DrillTable::clipboardText(pairs), "to go\taller\r\nsay \"hi\"\tdire");
    // Each CSV row has four columns, the pair and then two empty ones; quoting is not done at this
    // level.
    EXPECT_EQ(DrillTable::csvRows(pairs).last(), (QStringList { "say \"hi\"", "dire", "", "" }));
    // The first sheet row holds the language titles given, ahead of the pairs.
    EXPECT_EQ(DrillTable::sheetRows({ "English", "French" }, pairs).first(),
              (QStringList { "English", "French" }));
}

} // namespace
