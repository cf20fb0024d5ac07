/*
 * Exercises CategoryTable on word tables that WordTablesFixture builds in the session's user data
 * folder, covering counting, audio numbering, lookup by name in any letter case, error reporting,
 * adding, editing, deleting, progress fields, shuffling and journal-aware replacement. Each test
 * builds a table with makeTable or makeNumberedTable, acts through a CategoryTable and then reads
 * the file back through the fixture's text, number and recordCount helpers or as raw bytes. Tests
 * of failing calls compare the file bytes and the folder listing before and after, so a failure
 * must neither change the table nor leave a stray file. The shuffle tests rebuild the expected
 * order on their own with expectedOrder from the same seed.
 */
#include "words/CategoryTable.h"
#include "words/CompanionTables.h"
#include "words/TableReplacement.h"

#include "core/dbf/RollbackJournal.h"

#include "support/TestFiles.h"
#include "words/WordTablesFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

namespace L = CategoryLayout;
using Layout = CategoryTable::Layout;

namespace {

// Sets only primary and secondary; every other Entry member keeps its default, so no alternative,
// example or recording is given.
CategoryTable::Entry entry(const QString &primary, const QString &secondary)
{
    CategoryTable::Entry e;
    e.primary = primary;
    e.secondary = secondary;
    return e;
}

// WordTablesFixture supplies the session, the table builders and the field readers used
// throughout; the helpers below only wrap them.
class CategoryTableTest : public ::testing::Test, protected WordTablesFixture
{
protected:
    // Opens with the session's key and the Category layout by default, so hot list tests must pass
    // Layout::HotList themselves.
    CategoryTable table(const QString &path, Layout layout = Layout::Category) const
    {
        return CategoryTable(path, session.databaseKey, layout);
    }

    // A category table whose records hold the given AudioNo values.
    QString withAudioNumbers(const QList<int> &numbers)
    {
        // Records are numbered from 1, hence numbers[n - 1]; an empty list gives a table with no
        // records.
        return makeTable(
            QStringLiteral("food.dbf"), L::categoryTable(), int(numbers.size()),
            [&](dbf::Table &t, int n) { t.field(L::AudioNo).assignNumber(numbers[n - 1]); });
    }

    QStringList files() const
    {
        // Hidden files are listed as well, so a hidden file left behind by a failed or finished
        // operation shows up when listings are compared; only the dot entries are left out.
        return QDir(session.userDataFolder)
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // WordNo of every record in file order.
    std::vector<int> wordNumbers(const QString &path) const
    {
        std::vector<int> out;
        // Record numbers run from 1 to recordCount inclusive, matching dbf record numbering.
        for (int r = 1; r <= recordCount(path); ++r)
            out.push_back(int(number(path, r, L::WordNo)));
        return out;
    }
};

// ---- counting and numbering

TEST_F(CategoryTableTest, NextAudioNumberIsTheFirstUnusedPositiveNumber)
{
    // Each case gives the AudioNo values in file order and the smallest positive number missing
    // from them; for { 4, 0, 2, 1 } the positive numbers in use are 1, 2 and 4, so 3 is next.
    const struct
    {
        QList<int> numbers;
        int next;
    } cases[] = {
        { {}, 1 },
        { { 0, 0, 0 }, 1 }, // every word imported
        { { 1, 2, 4 }, 3 },
        { { 1, 2, 3 }, 4 },
        { { 4, 0, 2, 1 }, 3 }, // in any order, zeros ignored
        { { 2, 3 }, 1 },
        // A number used twice is one number: a new word must not share audio files.
        { { 1, 1, 2 }, 3 },
        { { 1, 1, 3 }, 2 },
        // A negative number does not hide that 1 is taken.
        { { -5, 1, 2 }, 3 },
    };
    for (const auto &c : cases) {
        // The QList is copied into a std::vector so gtest can print it, naming the failing case in
        // the output.
        SCOPED_TRACE(
            ::testing::PrintToString(std::vector<int>(c.numbers.begin(), c.numbers.end())));
        EXPECT_EQ(table(withAudioNumbers(c.numbers)).nextAudioNumber(), c.next);
    }
}

TEST_F(CategoryTableTest, OnlyATrimmedYesCountsAsBanked)
{
    // Exactly two of these seven values count as banked, "Yes" and " Yes ": the match is on the
    // trimmed text and is case-sensitive, so "yes", "YES" and "Yes!" do not count.
    const QStringList values
        = { QStringLiteral("yes"),   QStringLiteral("No"),  QString(),
            QStringLiteral(" Yes "), QStringLiteral("Yes"), QStringLiteral("YES"),
            QStringLiteral("Yes!") };
    const QString path
        = makeTable(QStringLiteral("food.dbf"), L::categoryTable(), int(values.size()),
                    [&](dbf::Table &t, int n) { t.field(L::Banked).assign(values[n - 1]); });
    // Counts holds the total first and the banked count second; notBanked is their difference, 7 -
    // 2 = 5.
    EXPECT_EQ(table(path).countWords(), (CategoryTable::Counts { 7, 2 }));
    EXPECT_EQ(table(path).countWords().notBanked(), 5);

    // A table with no records gives zero for both counts instead of failing.
    const QString empty = makeTable(QStringLiteral("body.dbf"), L::categoryTable(), 0);
    EXPECT_EQ(table(empty).countWords(), (CategoryTable::Counts { 0, 0 }));
}

TEST_F(CategoryTableTest, TablesAreFoundWhateverTheLetterCase)
{
    // The file names on disk use letter cases that differ from the names asked for below.
    makeTable(QStringLiteral("gettingstarted.dbf"), L::categoryTable(), 3);
    makeTable(QStringLiteral("Misc 1.DBF"), L::categoryTable(), 2);
    makeTable(QStringLiteral("hotlist.dbf"), L::hotListTable(), 1);

    // "GettingStarted" finds "gettingstarted.dbf" and resolves to the first category, index 1.
    const CategoryTable started(session, QStringLiteral("GettingStarted"));
    EXPECT_EQ(started.path(), session.userDataFolder + QStringLiteral("/gettingstarted.dbf"));
    EXPECT_EQ(started.countWords().total, 3);
    ASSERT_NE(started.category(), nullptr);
    EXPECT_EQ(started.category()->index, 1);

    // A name given with its extension and in another case still finds the file, and path() keeps
    // the case found on disk.
    const CategoryTable misc(session, QStringLiteral("misc 1.dbf"));
    EXPECT_EQ(misc.path(), session.userDataFolder + QStringLiteral("/Misc 1.DBF"));
    EXPECT_EQ(misc.countWords().total, 2);

    // The layout is chosen from the category, so the hot list table opens with the HotList layout.
    const CategoryTable hotList(session, QStringLiteral("Hotlist"));
    EXPECT_EQ(hotList.layout(), Layout::HotList);
    EXPECT_EQ(hotList.countWords().total, 1);
    EXPECT_EQ(CategoryTable(session, QStringLiteral("food")).layout(), Layout::Category);

    // A table that is not there keeps the name it was asked for.
    const CategoryTable custom(session, QStringLiteral("Custom1"));
    EXPECT_FALSE(custom.exists());
    EXPECT_EQ(custom.path(), session.userDataFolder + QStringLiteral("/Custom1.dbf"));
}

// The main window's recount: every table in order, and the first missing table by its path.
TEST_F(CategoryTableTest, CountAllGivesEveryCategoryInOrderAndNamesAMissingTable)
{
    // 18 tables of 100 words, 25 banked in each: 1800 words, 450 banked.
    for (const L::Category &category : L::categories())
        makeTable(
            category.fileName(),
            category.index == L::HotList ? L::hotListTable() : L::categoryTable(), 100,
            [&](dbf::Table &t, int n) { t.field(L::Banked).assign(n <= 25 ? L::Yes : L::No); });
    // One category with its own figures, to see that the order is the categories' order.
    makeTable(QStringLiteral("thetime.dbf"), L::categoryTable(), 10,
              [](dbf::Table &t, int) { t.field(L::Banked).assign(L::Yes); });

    // Every category counts toward the total: 17 tables of 100 words plus thetime.dbf's 10 give
    // 1710 words, and 17 × 25 + 10 = 435 banked.
    const CategoryTable::Recount recount = CategoryTable::countAll(session);
    ASSERT_EQ(recount.categories.size(), L::Count);
    for (int i = 0; i < L::Count; ++i) {
        // Position i holds category i + 1, so the tenth entry must carry thetime.dbf's own figures
        // of 10 words, all banked.
        const CategoryTable::Counts expected
            = i + 1 == 10 ? CategoryTable::Counts { 10, 10 } : CategoryTable::Counts { 100, 25 };
        EXPECT_EQ(recount.categories[i], expected) << "category " << i + 1;
    }
    EXPECT_EQ(recount.all, (CategoryTable::Counts { 1710, 435 }));

    // With one table gone, the recount as a whole fails and names that table's path rather than
    // skipping it.
    QFile::remove(session.userDataFolder + QStringLiteral("/verbsusage.dbf"));
    try {
        CategoryTable::countAll(session);
        FAIL() << "a missing table was not reported";
    } catch (const dbf::Error &e) {
        EXPECT_EQ(e.kind(), dbf::ErrorKind::NotFound);
        EXPECT_EQ(e.file(), session.userDataFolder + QStringLiteral("/verbsusage.dbf"));
    }
}

// A missing table must be told apart from a damaged one, and no operation on either may change
// a file or leave one behind.
TEST_F(CategoryTableTest, MissingAndDamagedTablesAreReportedApart)
{
    // One path per failure kind; food.dbf is never created, so it is the missing case.
    const QString missing = session.userDataFolder + QStringLiteral("/food.dbf");
    const QString garbage = session.userDataFolder + QStringLiteral("/body.dbf");
    const QString truncated = session.userDataFolder + QStringLiteral("/home.dbf");
    const QString foreign = session.userDataFolder + QStringLiteral("/verbs.dbf");
    const QString narrow = session.userDataFolder + QStringLiteral("/clothes.dbf");
    // Plain text that has no dbf header at all.
    TestFiles::write(garbage, QByteArray("this is no table at all, just some text"));
    // Builds home.dbf whole and keeps its bytes, then overwrites the same file with all but its
    // last 3000 bytes.
    const QString whole = makeNumberedTable(QStringLiteral("home.dbf"), Layout::Category, 4);
    const QByteArray complete = TestFiles::read(whole);
    TestFiles::write(truncated, complete.left(complete.size() - 3000));
    // A sound table that the foreign case below opens with a different key.
    makeNumberedTable(QStringLiteral("verbs.dbf"), Layout::Category, 2);
    // A table holding only a WordNo field, too few fields for the category layout, which is
    // expected to read as Corrupt.
    makeTable(QStringLiteral("clothes.dbf"), { { QStringLiteral("WordNo"), 'I', 4 } }, 2);

    // The garbage file may be reported as either NotDbase or Corrupt; every other case has exactly
    // one accepted kind.
    const struct
    {
        QString path;
        dbf::DatabaseKey key;
        QList<dbf::ErrorKind> kinds;
    } cases[] = {
        { missing, session.databaseKey, { dbf::ErrorKind::NotFound } },
        { garbage, session.databaseKey, { dbf::ErrorKind::NotDbase, dbf::ErrorKind::Corrupt } },
        { truncated, session.databaseKey, { dbf::ErrorKind::Corrupt } },
        { foreign,
          dbf::DatabaseKey::fromText(QStringLiteral("another key")),
          { dbf::ErrorKind::WrongKey } },
        { narrow, session.databaseKey, { dbf::ErrorKind::Corrupt } },
    };
    // The listing is taken before any operation so that a journal or temporary file left by a
    // failing write is caught at the end.
    const QStringList before = files();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray bytes = TestFiles::read(c.path);
        const CategoryTable t(c.path, c.key, Layout::Category);
        // Read-only and writing operations alike must throw for every damaged or missing file.
        const std::vector<std::function<void()>> operations = {
            [&] { t.countWords(); },
            [&] { t.nextAudioNumber(); },
            [&] { t.readWords(); },
            [&] { t.addWord(entry(QStringLiteral("a"), QStringLiteral("b"))); },
            [&] { t.shuffle(); },
            [&] { t.resetBanked(); },
            [&] {
                // One banking entry: record 1, banked, 3 credits, in the order used by
                // SetBankingWritesTheGivenRecordsAndSkipsMissingOnes.
                t.setBanking({ { 1, true, 3 } });
            },
        };
        for (std::size_t i = 0; i < operations.size(); ++i) {
            // ADD_FAILURE rather than FAIL, so the remaining operations still run after one that
            // did not throw.
            try {
                operations[i]();
                ADD_FAILURE() << "operation " << i << " did not fail";
            } catch (const dbf::Error &e) {
                EXPECT_TRUE(c.kinds.contains(e.kind())) << "operation " << i << ": " << e.what();
                // The error names the exact path that was opened, not a journal or temporary file.
                EXPECT_EQ(e.file(), c.path) << "operation " << i;
            }
        }
        // Even the writing operations must leave the file byte for byte unchanged.
        EXPECT_EQ(TestFiles::read(c.path), bytes);
    }
    EXPECT_EQ(files(), before);
}

// ---- adding and editing words

TEST_F(CategoryTableTest, AddedWordGetsTheNextAudioNumberAndTheFieldsOfALearnersWord)
{
    // AudioNo values 1, 2, 4 and 0 leave 3 as the first unused number; the new word goes in as
    // record 5.
    const QString path = withAudioNumbers({ 1, 2, 4, 0 });
    const QString recording = session.userDataFolder + QStringLiteral("/audio/food/p3.mp3");
    // The members are, in order, primary, secondary, alternative, example, primary recording and
    // secondary recording; the padded texts must be stored trimmed.
    const CategoryTable::Added added = table(path).addWord(
        { QStringLiteral("  the pear "), QStringLiteral(" la pera"), QStringLiteral("pera "),
          QStringLiteral(" La pera es verde. "), recording, QString() });
    EXPECT_EQ(added.recordNumber, 5);
    EXPECT_EQ(added.audioNumber, 3);
    ASSERT_EQ(recordCount(path), 5);

    // WordNo takes the audio number 3, not the record number 5.
    EXPECT_EQ(number(path, 5, L::WordNo), 3);
    EXPECT_EQ(number(path, 5, L::AudioNo), 3);
    // The fields of a word a learner adds: not banked, SpareFlag "N", Custom Yes, and PrimRecorded
    // Yes only because a primary recording was given while the secondary one is empty.
    const struct
    {
        int field;
        QString value;
    } texts[] = {
        { L::Primary, QStringLiteral("the pear") },
        { L::Secondary, QStringLiteral("la pera") },
        { L::Alternative, QStringLiteral("pera") },
        { L::Example, QStringLiteral("La pera es verde.") },
        { L::Banked, L::No },
        { L::SpareFlag, QStringLiteral("N") },
        { L::Annotation, QString() },
        { L::PrimRecorded, L::Yes },
        { L::SecRecorded, L::No },
        { L::Custom, L::Yes },
        { L::Compared, L::No },
        { L::PrimAudio, recording },
        { L::SecAudio, QString() },
    };
    // The test's first comparison spot for fields that should be empty, such as Annotation and
    // SecAudio.
    for (const auto &t : texts)
        EXPECT_EQ(text(path, 5, t.field), t.value) << "field " << t.field;
    EXPECT_EQ(number(path, 5, L::Credits), 0);
    // The next word takes the next gap.
    EXPECT_EQ(table(path).addWord(entry(QStringLiteral("x"), QStringLiteral("y"))).audioNumber, 5);
}

TEST_F(CategoryTableTest, EditWritesTextsAndOnlyTheRecordingsMadeNow)
{
    // A numbered table gives record n texts such as "pn", "sn", "prn" and "/a/pn.mp3".
    const QString path = makeNumberedTable(QStringLiteral("food.dbf"), Layout::Category, 3);
    const QString recording = QStringLiteral("/data/audio/food/s102.mp3");
    // The primary recording is left empty and only a secondary recording is given.
    ASSERT_TRUE(
        table(path).editWord(2,
                             { QStringLiteral(" new p "), QStringLiteral("new s"), QString(),
                               QStringLiteral("new ex"), QString(), recording }));
    EXPECT_EQ(text(path, 2, L::Primary), QStringLiteral("new p"));
    EXPECT_EQ(text(path, 2, L::Secondary), QStringLiteral("new s"));
    // An empty alternative is written, clearing whatever the record held before.
    EXPECT_EQ(text(path, 2, L::Alternative), QString());
    EXPECT_EQ(text(path, 2, L::Example), QStringLiteral("new ex"));
    EXPECT_EQ(text(path, 2, L::SecRecorded), L::Yes);
    EXPECT_EQ(text(path, 2, L::SecAudio), recording);
    // No new primary recording: the old one stays.
    EXPECT_EQ(text(path, 2, L::PrimRecorded), QStringLiteral("pr2"));
    EXPECT_EQ(text(path, 2, L::PrimAudio), QStringLiteral("/a/p2.mp3"));
    // Neighbouring records are not touched by the edit.
    EXPECT_EQ(text(path, 1, L::Primary), QStringLiteral("p1"));
    EXPECT_EQ(text(path, 3, L::Primary), QStringLiteral("p3"));

    const QByteArray bytes = TestFiles::read(path);
    // Record 4 of three and record 0 are out of range: editWord returns false and writes nothing.
    EXPECT_FALSE(table(path).editWord(4, entry(QStringLiteral("x"), QStringLiteral("y"))));
    EXPECT_FALSE(table(path).editWord(0, entry(QStringLiteral("x"), QStringLiteral("y"))));
    EXPECT_EQ(TestFiles::read(path), bytes);
}

// ---- deleting and removing

TEST_F(CategoryTableTest, DeletingRecordFiveOfTenMovesTheLaterRecordsUp)
{
    // Record n of a numbered table holds WordNo n, so the WordNo values show which word sits
    // where.
    const QString path = makeNumberedTable(QStringLiteral("food.dbf"), Layout::Category, 10);
    ASSERT_TRUE(table(path).deleteWord(5));
    // Records 6 to 10 each move up one place; nothing is renumbered.
    EXPECT_EQ(wordNumbers(path), (std::vector<int> { 1, 2, 3, 4, 6, 7, 8, 9, 10 }));
    EXPECT_EQ(text(path, 5, L::Primary), QStringLiteral("p6"));
    // Image moves with the rest of the record.
    EXPECT_EQ(text(path, 5, L::Image), QStringLiteral("img6"));

    // Only nine records remain, so record 10 is now out of range and deleteWord returns false.
    EXPECT_FALSE(table(path).deleteWord(10));
    EXPECT_EQ(recordCount(path), 9);
    // The rewrite leaves no journal or temporary file beside the table.
    EXPECT_EQ(files(), QStringList { QStringLiteral("food.dbf") });
}

TEST_F(CategoryTableTest, RemovedWordGoesToTheRemovedListCreatedWhenMissing)
{
    const QString path = makeNumberedTable(QStringLiteral("food.dbf"), Layout::Category, 4);
    // The removed-words list does not exist yet; the first successful removal must create it.
    const RemovedWordsTable removed(session);
    ASSERT_FALSE(QFile::exists(removed.path()));

    // No such record: nothing is created or changed.
    EXPECT_FALSE(table(path).removeWord(5, QStringLiteral("q"), QStringLiteral("a"), removed));
    EXPECT_FALSE(QFile::exists(removed.path()));

    // The two strings passed are what the removed list stores, as its primary and secondary, in
    // that order.
    ASSERT_TRUE(table(path).removeWord(2, QStringLiteral("s2"), QStringLiteral("p2"), removed));
    // After the first removal the old record 4 is record 3, which is why the texts "s4" and "p4"
    // go with record 3.
    ASSERT_TRUE(table(path).removeWord(3, QStringLiteral("s4"), QStringLiteral("p4"), removed));
    EXPECT_EQ(wordNumbers(path), (std::vector<int> { 1, 3 }));
    const QList<RemovedWordsTable::Entry> entries = removed.read();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].primary, QStringLiteral("s2"));
    EXPECT_EQ(entries[0].secondary, QStringLiteral("p2"));
    EXPECT_EQ(entries[0].alternative, QString());
    EXPECT_EQ(entries[1].primary, QStringLiteral("s4"));
}

// A delete or removal whose rewrite fails (files of this process may not grow beyond the
// replacement's size, as on a full disk) leaves the table byte for byte as it was, and the word
// is not taken away by a later delete either.
TEST_F(CategoryTableTest, FailedDeleteOrRemovalLeavesTheTableUnchanged)
{
    const QString path = makeNumberedTable(QStringLiteral("food.dbf"), Layout::Category, 10);
    const RemovedWordsTable removed(session);
    // The removed list already exists, so the only write that can fail is the table's rewrite, and
    // the listing at the end expects both files.
    removed.append(QStringLiteral("q0"), QStringLiteral("a0"));
    const QByteArray before = TestFiles::read(path);
    // The dBASE header keeps the record length as a little-endian 16-bit value at bytes 10 and 11.
    const auto recordLength = qint64(quint8(before[10]) | quint8(before[11]) << 8);

    const std::function<void()> failing[] = {
        [&] { table(path).deleteWord(2); },
        [&] { table(path).removeWord(2, QStringLiteral("s2"), QStringLiteral("p2"), removed); },
    };
    for (const auto &attempt : failing) {
        rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of ending
        // the test process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // The rewritten table, one record shorter, is still one record longer than this limit, so
        // writing it must fail.
        small.rlim_cur = rlim_t(before.size() - 2 * recordLength);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool failed = false;
        try {
            attempt();
        } catch (const dbf::Error &) {
            failed = true;
        }
        // Limit and handler are restored before the checks, so the reads and the next attempt run
        // without the limit.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_TRUE(failed);
        // Bytes are compared after each attempt, so the second attempt also starts from the
        // untouched table.
        EXPECT_EQ(TestFiles::read(path), before);
    }
    EXPECT_EQ(files(),
              (QStringList { QStringLiteral("food.dbf"), QFileInfo(removed.path()).fileName() }));

    // With no limit, deleting record 5 gives exactly 1 to 4 and 6 to 10: record 2, the target of
    // both failed attempts, is still there.
    ASSERT_TRUE(table(path).deleteWord(5));
    EXPECT_EQ(wordNumbers(path), (std::vector<int> { 1, 2, 3, 4, 6, 7, 8, 9, 10 }));
}

TEST_F(CategoryTableTest, EmptyRemovesEveryRecordAndKeepsTheLayout)
{
    const QString path = makeNumberedTable(QStringLiteral("food.dbf"), Layout::Category, 5);
    // empty() keeps the file and its structure; only the records go.
    table(path).empty();
    EXPECT_EQ(table(path).countWords(), (CategoryTable::Counts { 0, 0 }));
    // The field list survives, so later adds still find the category layout.
    EXPECT_EQ(dbf::Table(path, dbf::OpenMode::ReadOnly, session.databaseKey).fieldCount(),
              L::CategoryFieldCount);
    // With no records no audio number is in use, so numbering restarts at 1.
    EXPECT_EQ(table(path).nextAudioNumber(), 1);
}

// ---- progress

TEST_F(CategoryTableTest, ResetBankedClearsProgressOfEveryRecordAndNothingElse)
{
    // A numbered table starts with non-zero credits and odd records banked, so the reset has
    // something to clear.
    const QString path = makeNumberedTable(QStringLiteral("food.dbf"), Layout::Category, 6);
    std::vector<std::pair<int, int>> calls;
    // The callback receives (records done, total) and runs once for each record.
    table(path).resetBanked([&](int done, int total) { calls.emplace_back(done, total); });
    for (int r = 1; r <= 6; ++r) {
        SCOPED_TRACE(r);
        // Banked, Credits and SpareFlag are reset; Primary, SpareNum and Compared below must keep
        // their numbered values.
        EXPECT_EQ(text(path, r, L::Banked), L::No);
        EXPECT_EQ(number(path, r, L::Credits), 0);
        EXPECT_EQ(text(path, r, L::SpareFlag), QStringLiteral("N"));
        EXPECT_EQ(text(path, r, L::Primary), QStringLiteral("p%1").arg(r));
        EXPECT_EQ(number(path, r, L::SpareNum), 200 + r);
        EXPECT_EQ(text(path, r, L::Compared), QStringLiteral("cmp%1").arg(r));
    }
    EXPECT_EQ(table(path).countWords(), (CategoryTable::Counts { 6, 0 }));
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls.back(), std::make_pair(6, 6));
}

TEST_F(CategoryTableTest, SetBankingWritesTheGivenRecordsAndSkipsMissingOnes)
{
    const QString path = makeNumberedTable(QStringLiteral("food.dbf"), Layout::Category, 4);
    // Each entry is { record, banked, credits }; record 9 does not exist and is skipped, so only 2
    // records are written and the return value is 2.
    EXPECT_EQ(table(path).setBanking({ { 2, true, 3 }, { 3, false, 1 }, { 9, true, 3 } }), 2);
    EXPECT_EQ(text(path, 2, L::Banked), L::Yes);
    EXPECT_EQ(number(path, 2, L::Credits), 3);
    EXPECT_EQ(text(path, 3, L::Banked), L::No);
    EXPECT_EQ(number(path, 3, L::Credits), 1);
    // Record 4 is not in the list and keeps its numbered values: even, so not banked, with credits
    // 300 + 4.
    EXPECT_EQ(text(path, 4, L::Banked), L::No);
    EXPECT_EQ(number(path, 4, L::Credits), 304);
    EXPECT_EQ(recordCount(path), 4);
}

TEST_F(CategoryTableTest, ComparedIsSetOnOneRecordAndClearedOnAll)
{
    // Compared is a Unicode field in a category table and a single-byte one in the hot list.
    for (const Layout layout : { Layout::Category, Layout::HotList }) {
        SCOPED_TRACE(layout == Layout::HotList ? "hot list" : "category");
        const QString path = makeNumberedTable(
            layout == Layout::HotList ? QStringLiteral("hotlist.dbf") : QStringLiteral("food.dbf"),
            layout, 3);
        // setCompared returns false for record 4 of three and writes nothing.
        EXPECT_TRUE(table(path, layout).setCompared(2));
        EXPECT_FALSE(table(path, layout).setCompared(4));
        // Only the chosen record changes; record 1 keeps its numbered text.
        EXPECT_EQ(text(path, 1, L::Compared), QStringLiteral("cmp1"));
        EXPECT_EQ(text(path, 2, L::Compared), L::Yes);
        // readWord reports the Compared field as a bool.
        EXPECT_TRUE(table(path, layout).readWord(2)->compared);
        // Clearing writes No into Compared on every record, not only on those set to Yes.
        table(path, layout).clearCompared();
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(text(path, r, L::Compared), L::No) << r;
    }
}

TEST_F(CategoryTableTest, ReadWordsTakesThePictureFieldsOfItsLayout)
{
    const QString food = makeNumberedTable(QStringLiteral("food.dbf"), Layout::Category, 3);
    const QString hot = makeNumberedTable(QStringLiteral("hotlist.dbf"), Layout::HotList, 3);
    // The same checks run on both layouts, whose image fields sit at different positions.
    for (const auto &[path, layout] :
         { std::pair { food, Layout::Category }, std::pair { hot, Layout::HotList } }) {
        const QList<CategoryTable::Word> words = table(path, layout).readWords();
        ASSERT_EQ(words.size(), 3);
        // Record 3 of a numbered table: AudioNo 100 + 3, credits 300 + 3, and banked because 3 is
        // odd.
        const CategoryTable::Word &w = words[2];
        EXPECT_EQ(w.recordNumber, 3);
        EXPECT_EQ(w.audioNo, 103);
        EXPECT_EQ(w.secondary, QStringLiteral("s3"));
        EXPECT_EQ(w.credits, 303);
        EXPECT_TRUE(w.banked);
        EXPECT_FALSE(words[1].banked);
        EXPECT_EQ(w.secAudio, QStringLiteral("/a/s3.mp3"));
        EXPECT_EQ(w.image, QStringLiteral("img3"));
        EXPECT_EQ(w.imageSet, QStringLiteral("set3"));
    }
    // readWord gives an empty optional for a record past the end instead of throwing.
    EXPECT_FALSE(table(food).readWord(4).has_value());
}

// ---- shuffle

// The order the shuffle must give: keys 1 … 10000 drawn in file order from `seed`, rows sorted by
// key, equal keys in file order.
std::vector<int> expectedOrder(quint32 seed, int records)
{
    // Builds the order independently of the shuffle, so it must draw from an identically seeded
    // generator in the same order.
    QRandomGenerator random(seed);
    std::vector<std::pair<int, int>> keyed;
    for (int n = 1; n <= records; ++n)
        keyed.emplace_back(random.bounded(1, 10001), n);
    // A stable sort keeps equal keys in file order; for keys 7, 3, 7 on records 1, 2, 3 the order
    // is 2, 1, 3.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<int> order;
    for (const auto &[key, n] : keyed)
        order.push_back(n);
    return order;
}

TEST_F(CategoryTableTest, ShuffleMovesWordsWithTheirFieldsAndLeavesPositionalFieldsInPlace)
{
    constexpr int Records = 40;
    constexpr quint32 Seed = 20240611;
    for (const Layout layout : { Layout::Category, Layout::HotList }) {
        const bool hotList = layout == Layout::HotList;
        SCOPED_TRACE(hotList ? "hot list" : "category");
        const QString path = makeNumberedTable(
            hotList ? QStringLiteral("hotlist.dbf") : QStringLiteral("food.dbf"), layout, Records);
        // Seeded the same as expectedOrder, so the shuffle must draw exactly one key per record in
        // file order.
        QRandomGenerator random(Seed);
        ASSERT_TRUE(table(path, layout).shuffle(random));

        const std::vector<int> order = expectedOrder(Seed, Records);
        std::vector<int> fileOrder(Records);
        std::iota(fileOrder.begin(), fileOrder.end(), 1);
        // Guards against a seed that would keep the file order, under which the test would pass
        // without any shuffling.
        ASSERT_NE(order, fileOrder);
        ASSERT_EQ(wordNumbers(path), order);
        dbf::Table t(path, dbf::OpenMode::ReadOnly, session.databaseKey);
        for (int r = 1; r <= Records; ++r) {
            SCOPED_TRACE(r);
            t.go(r);
            // n is the original record number of the word that now sits at position r.
            const QString n = QString::number(order[std::size_t(r - 1)]);
            // Trims the padding of fixed-width fields before comparing.
            const auto field = [&](int f) { return t.field(f).text().trimmed(); };
            // Moving with the word.
            EXPECT_EQ(t.field(L::AudioNo).toInt(), 100 + n.toInt());
            EXPECT_EQ(field(L::Primary), QStringLiteral("p") + n);
            EXPECT_EQ(field(L::Example), QStringLiteral("ex") + n);
            EXPECT_EQ(field(L::Banked), n.toInt() % 2 ? L::Yes : L::No);
            EXPECT_EQ(t.field(L::SpareNum).toInt(), 200 + n.toInt());
            EXPECT_EQ(field(L::SpareFlag), QString::number(n.toInt() % 10));
            EXPECT_EQ(t.field(L::Credits).toInt(), 300 + n.toInt());
            EXPECT_EQ(field(L::Annotation), QStringLiteral("ann") + n);
            EXPECT_EQ(field(L::SecOriginal), QStringLiteral("so") + n);
            EXPECT_EQ(field(L::Custom), QStringLiteral("c") + n);
            EXPECT_EQ(field(L::Compared), QStringLiteral("cmp") + n);
            EXPECT_EQ(field(L::SecAudio), QStringLiteral("/a/s") + n + QStringLiteral(".mp3"));
            // The picture fields are located by the layout, since their numbers differ between the
            // two layouts.
            EXPECT_EQ(field(CategoryTable::imageField(layout)), QStringLiteral("img") + n);
            EXPECT_EQ(field(CategoryTable::imageSetField(layout)), QStringLiteral("set") + n);
            // Staying with the position.
            const QString here = QStringLiteral("pos%1").arg(r);
            EXPECT_EQ(field(L::PrimChanged), here);
            EXPECT_EQ(field(L::SecChanged), here);
            // Fields 22 to 24 are checked only in the category layout.
            if (!hotList) {
                for (int f = 22; f <= 24; ++f)
                    EXPECT_EQ(field(f), here) << "field " << f;
            }
        }
    }
    // Neither shuffle leaves a journal or temporary file behind.
    EXPECT_EQ(files(), (QStringList { QStringLiteral("food.dbf"), QStringLiteral("hotlist.dbf") }));
}

TEST_F(CategoryTableTest, ShuffleOfOneRecordOrNoneChangesNothing)
{
    for (const int records : { 0, 1 }) {
        const QString path
            = makeNumberedTable(QStringLiteral("food.dbf"), Layout::Category, records);
        const QByteArray bytes = TestFiles::read(path);
        QRandomGenerator random(1);
        // With fewer than two records shuffle returns false and does not rewrite the file.
        EXPECT_FALSE(table(path).shuffle(random)) << records;
        EXPECT_EQ(TestFiles::read(path), bytes) << records;
    }
}

// A shuffle that fails half-way must leave the table as it was: no word twice, none lost.
TEST_F(CategoryTableTest, ShuffleThatFailsHalfWayLeavesTheTableAsItWas)
{
    // WordNo in a narrow numeric field: the value "1e5" reads as 100000, which cannot be
    // written back into three characters.
    QList<dbf::FieldSpec> fields = L::categoryTable();
    // Field 0 is WordNo, made a three-character numeric field.
    fields[0] = { QStringLiteral("WordNo"), 'N', 3 };
    constexpr int Records = 10;
    constexpr int Bad = 7;
    constexpr quint32 Seed = 99;
    const std::vector<int> order = expectedOrder(Seed, Records);
    // The failing row comes after others have been written.
    ASSERT_GT(std::find(order.begin(), order.end(), Bad) - order.begin(), 2);

    const QString path
        = makeTable(QStringLiteral("food.dbf"), fields, Records, [](dbf::Table &t, int n) {
              // Only record 7 holds "1e5"; every other WordNo fits in three characters.
              t.field(L::WordNo).assign(n == Bad ? QStringLiteral("1e5") : QString::number(n));
              t.field(L::Primary).assign(QStringLiteral("p%1").arg(n));
          });
    const QByteArray bytes = TestFiles::read(path);
    QRandomGenerator random(Seed);
    // The error surfaces as dbf::Error, and the original bytes and the lone file show that the
    // partly written result was thrown away.
    EXPECT_THROW(table(path).shuffle(random), dbf::Error);
    EXPECT_EQ(TestFiles::read(path), bytes);
    EXPECT_EQ(files(), QStringList { QStringLiteral("food.dbf") });
}

// A table that a crash left half written, its whole journal beside it: a replacement starts
// from the table as it was before that change and leaves no journal to be replayed onto the new
// table.
TEST_F(CategoryTableTest, AReplacementActsOnAJournalBesideTheTableFirst)
{
    const QString path = makeNumberedTable(QStringLiteral("food.dbf"), Layout::Category, 3);
    const QByteArray before = TestFiles::read(path);
    // Overwrites 40 bytes near the end with 'X' to stand for a change cut short.
    QByteArray half = before;
    const qsizetype at = half.size() - 100;
    half.replace(at, 40, QByteArray(40, 'X'));
    TestFiles::write(path, half);
    // The journal records the file's size and the 40 original bytes at that offset, which is what
    // rolling back must restore.
    TestFiles::write(dbf::RollbackJournal::pathFor(path),
                     dbf::RollbackJournal::encode(half.size(), { { at, before.mid(at, 40) } }));

    // copyTarget then commit is the order the replacement is driven in here.
    TableReplacement replacement(path);
    replacement.copyTarget();
    replacement.commit();
    // Ending with the original bytes shows the journal was applied before the copy, and the
    // listing shows that the journal is gone.
    EXPECT_EQ(TestFiles::read(path), before);
    EXPECT_EQ(files(), QStringList { QStringLiteral("food.dbf") });
}

} // namespace
