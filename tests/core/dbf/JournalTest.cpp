// Changes in place through the rollback journal: a process cut off while it writes the table (a
// fault point of the engine built for these tests) leaves a journal that the next open acts on,
// so the table comes back byte for byte as it was; a journal that is not whole is dropped; a
// commit writes every change of a table object at once, and nothing before.
#include "core/dbf/FaultPoints.h"
#include "core/dbf/RollbackJournal.h"
#include "core/dbf/Table.h"
#include "core/dbf/TableSetReplacement.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using dbf::DatabaseKey;
using dbf::OpenMode;
using dbf::RollbackJournal;
using dbf::Table;

namespace {

// 301 bytes a record: records straddle the file's pages.
const QList<dbf::FieldSpec> Fields = {
    { "ID", 'I', 4 },      { "WORD", 'W', 240 }, { "BANKED", 'C', 3 },
    { "CREDITS", 'N', 3 }, { "NOTE", 'C', 50 },
};
constexpr int Records = 300;
// Records a test write-back changes: scattered, and some next to each other.
const std::vector<int> Edited = { 3, 14, 15, 16, 90, 91, 200, 271, 300 };

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Word
{
    QString word;
    QString banked;
    std::int64_t credits = 0;
    bool operator==(const Word &) const = default;
};

class JournalTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        Table t = Table::create(m_path, Fields, key());
        for (int i = 1; i <= Records; ++i) {
            t.appendStart();
            t.field(1).assignNumber(i);
            t.field(2).assign(QStringLiteral("слово %1 ").arg(i).repeated(1 + i % 9));
            t.field(3).assign(QStringLiteral("No"));
            t.field(4).assignNumber(i % 3);
            t.append();
        }
        t.close();
        m_before = readAll(m_path);
        m_wordsBefore = words();
    }

    std::optional<DatabaseKey> key() const
    {
        return GetParam() ? std::optional(DatabaseKey::fromText(
                   QStringLiteral("the journal test's database key, 32 bytes+")))
                          : std::nullopt;
    }

    std::vector<Word> words(OpenMode mode = OpenMode::ReadOnly)
    {
        Table t(m_path, mode, key());
        std::vector<Word> out;
        for (bool more = t.first(); more; more = t.skip())
            out.push_back({ t.field(2).text(), t.field(3).text().trimmed(), t.field(4).toInt() });
        return out;
    }

    // Banks the edited words through one table object, as the end of a test does.
    void writeBack(Table &t)
    {
        for (const int n : Edited) {
            ASSERT_TRUE(t.go(n));
            t.field(2).assign(QStringLiteral("banked %1").arg(n));
            t.field(3).assign(QStringLiteral("Yes"));
            t.field(4).assignNumber(3);
        }
        t.first(); // the last edit is handed over by the move
    }

    std::vector<Word> wordsAfter() const
    {
        std::vector<Word> out = m_wordsBefore;
        for (const int n : Edited)
            out[std::size_t(n - 1)] = { QStringLiteral("banked %1").arg(n), "Yes", 3 };
        return out;
    }

    bool journalExists() const { return QFile::exists(RollbackJournal::pathFor(m_path)); }

    // Runs the write-back in a child process that the engine kills at `point`.
    void cutOffAt(const char *point, int count)
    {
        EXPECT_EXIT(
            {
                Table t(m_path, OpenMode::ReadWrite, key());
                writeBack(t);
                dbf::FaultPoints::arm(point, count);
                t.close();
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
    }

    TempDir m_dir;
    QString m_path = m_dir.file(QStringLiteral("words.dbf"));
    QByteArray m_before;
    std::vector<Word> m_wordsBefore;
};

TEST_P(JournalTest, ACommitWritesEveryChangeOfTheObjectAtOnceAndNothingBefore)
{
    Table t(m_path, OpenMode::ReadWrite, key());
    writeBack(t);
    // The object reads its own changes, also once they have left its read-ahead.
    ASSERT_TRUE(t.go(15));
    EXPECT_EQ(t.field(2).text(), QStringLiteral("banked 15"));
    ASSERT_TRUE(t.go(300));
    EXPECT_EQ(t.field(3).text().trimmed(), QStringLiteral("Yes"));
    EXPECT_EQ(readAll(m_path), m_before) << "the table changed before the commit";
    EXPECT_FALSE(journalExists());

    t.commit();
    EXPECT_FALSE(journalExists());
    EXPECT_EQ(words(), wordsAfter());
    t.close();
    EXPECT_EQ(words(), wordsAfter());
}

TEST_P(JournalTest, ARecordChangedAgainBeforeTheCommitKeepsEveryChange)
{
    {
        Table t(m_path, OpenMode::ReadWrite, key());
        ASSERT_TRUE(t.go(14));
        t.field(3).assign(QStringLiteral("Yes"));
        ASSERT_TRUE(t.go(200)); // far away: record 14 leaves the read-ahead
        ASSERT_TRUE(t.go(14));
        t.field(4).assignNumber(3);
        ASSERT_TRUE(t.go(16));
        t.field(3).assign(QStringLiteral("Yes"));
        ASSERT_TRUE(t.go(17));
        t.field(3).assign(QStringLiteral("No")); // what it holds: nothing to write
        t.first();
    }
    std::vector<Word> expected = m_wordsBefore;
    expected[13].banked = QStringLiteral("Yes");
    expected[13].credits = 3;
    expected[15].banked = QStringLiteral("Yes");
    EXPECT_EQ(words(), expected);
}

TEST_P(JournalTest, CutOffWhileTheTableIsHalfWrittenRollsBackOnOpen)
{
    // Each changed record is one place: the third is record 15, cut in its middle.
    cutOffAt(dbf::FaultPoints::TableWrite, 3);
    ASSERT_TRUE(journalExists());
    const QByteArray half = readAll(m_path);
    ASSERT_EQ(half.size(), m_before.size());
    EXPECT_NE(half, m_before) << "the fault point cut off before the table was written";

    // Opening for reading puts the old bytes back too.
    EXPECT_EQ(words(), m_wordsBefore);
    EXPECT_FALSE(journalExists());
    EXPECT_EQ(readAll(m_path), m_before);

    // And the same change, not cut off, goes through.
    {
        Table t(m_path, OpenMode::ReadWrite, key());
        writeBack(t);
    }
    EXPECT_EQ(words(), wordsAfter());
}

TEST_P(JournalTest, CutOffAtTheLastWriteStillRollsBack)
{
    cutOffAt(dbf::FaultPoints::TableWrite, int(Edited.size())); // 300, the last place
    ASSERT_TRUE(journalExists());
    EXPECT_EQ(words(OpenMode::ReadWrite), m_wordsBefore);
    EXPECT_EQ(readAll(m_path), m_before);
    EXPECT_FALSE(journalExists());
}

TEST_P(JournalTest, AJournalThatIsNotWholeIsDroppedUnused)
{
    cutOffAt(dbf::FaultPoints::JournalWritten, 1);
    const QString journalPath = RollbackJournal::pathFor(m_path);
    QByteArray journal = readAll(journalPath);
    ASSERT_FALSE(journal.isEmpty());
    EXPECT_EQ(readAll(m_path), m_before) << "the table was touched before the journal was on disk";

    // A journal cut short, or with a byte changed, was never acted on. Plant one whose old
    // bytes would spoil the table if they were used.
    std::int64_t size = 0;
    std::vector<RollbackJournal::Change> old;
    ASSERT_TRUE(RollbackJournal::parse(journal, size, old));
    for (auto &c : old)
        c.bytes.fill('#');
    const QByteArray spoiling = RollbackJournal::encode(size, old);
    for (const QByteArray &damaged :
         { spoiling.left(spoiling.size() - 1), spoiling.left(20),
           QByteArray(spoiling).replace(spoiling.size() - 1, 1, "!") }) {
        QFile f(journalPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
        f.close();
        EXPECT_EQ(words(), m_wordsBefore);
        EXPECT_FALSE(journalExists());
        EXPECT_EQ(readAll(m_path), m_before);
    }
}

TEST_P(JournalTest, ANewTableDropsTheJournalOfTheOldOne)
{
    cutOffAt(dbf::FaultPoints::TableWrite, 1);
    ASSERT_TRUE(journalExists());
    {
        Table::create(m_path, Fields, key());
    }
    EXPECT_FALSE(journalExists());
    EXPECT_TRUE(words().empty());
}

TEST_P(JournalTest, AFolderThatCannotBeWrittenFailsTheOpenNamingTheTable)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes to any folder";
    cutOffAt(dbf::FaultPoints::TableWrite, 2);
    ASSERT_TRUE(journalExists());
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    try {
        Table t(m_path, OpenMode::ReadOnly, key());
        ADD_FAILURE() << "a half-written table opened";
    } catch (const dbf::Error &e) {
        EXPECT_EQ(e.file(), m_path);
    }
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(words(), m_wordsBefore);
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, JournalTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Encrypted" : "Plain"; });

// What parse() accepts: only a whole journal whose places lie inside the table.
// A change of several tables acts on a journal beside a table before it copies or replaces it:
// the copy starts from the table as it was before the interrupted change, and no journal is left
// to be replayed onto the new table at its next open.
TEST_P(JournalTest, AChangeOfSeveralTablesActsOnAStaleJournalFirst)
{
    cutOffAt(dbf::FaultPoints::TableWrite, 3);
    ASSERT_TRUE(journalExists());
    const QString other = m_dir.file(QStringLiteral("other.dbf"));
    Table::create(other, Fields, key()).close();
    const QString otherJournal = RollbackJournal::pathFor(other);
    {
        QFile stale(otherJournal); // a journal that is not whole: dropped
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("GLXJRNL");
    }

    dbf::TableSetReplacement change(m_dir.path());
    const QString copy = change.copy(m_path);
    EXPECT_EQ(readAll(copy), m_before) << "the copy was taken from the half-written table";
    EXPECT_FALSE(journalExists());
    {
        Table t = Table::create(change.replace(other), Fields, key());
        t.appendStart();
        t.field(1).assignNumber(7);
        t.append();
    }
    EXPECT_FALSE(QFile::exists(otherJournal));
    change.commit();

    EXPECT_EQ(words(), m_wordsBefore);
    EXPECT_EQ(readAll(m_path), m_before);
    Table t(other, OpenMode::ReadOnly, key());
    EXPECT_EQ(t.recordCount(), 1);
    t.close();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({ QStringLiteral("other.dbf"), QStringLiteral("words.dbf") }));
}

TEST_P(JournalTest, ReplacingATableDropsItsJournal)
{
    cutOffAt(dbf::FaultPoints::TableWrite, 3);
    ASSERT_TRUE(journalExists());
    dbf::TableSetReplacement change(m_dir.path());
    Table::create(change.replace(m_path), Fields, key()).close();
    change.remove(m_dir.file(QStringLiteral("gone.dbf"))); // not there: nothing to remove
    change.commit();
    EXPECT_FALSE(journalExists());
    EXPECT_TRUE(words().empty()) << "the old table's journal was replayed onto the new one";
}

TEST(RollbackJournalFormat, ParseTakesOnlyWholeJournals)
{
    const std::vector<RollbackJournal::Change> places = { { 0, "head" }, { 96, "record" } };
    std::int64_t size = 0;
    std::vector<RollbackJournal::Change> back;
    ASSERT_TRUE(RollbackJournal::parse(RollbackJournal::encode(200, places), size, back));
    EXPECT_EQ(size, 200);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].offset, 96);
    EXPECT_EQ(back[1].bytes, QByteArray("record"));

    const QByteArray whole = RollbackJournal::encode(200, places);
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "empty", {} },
        { "cut short", whole.left(whole.size() - 3) },
        { "one byte more", whole + 'x' },
        { "a changed byte", QByteArray(whole).replace(40, 1, "\xFF") },
        { "another magic", QByteArray(whole).replace(0, 1, "X") },
        { "a place beyond the table", RollbackJournal::encode(100, { { 96, "record" } }) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(RollbackJournal::parse(c.bytes, size, back));
    }
}

} // namespace
