// Several tables of a folder replaced as one change: what commit() leaves, what a change
// abandoned before its commit leaves, and what opening the folder makes of the files that a
// change cut off at each of its steps leaves behind (the crash test cuts real processes off; these
// cases lay the files out by hand, so each is exact).
#include "core/dbf/RollbackJournal.h"
#include "core/dbf/Table.h"
#include "core/dbf/TableSetReplacement.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

using dbf::OpenMode;
using dbf::Table;
using dbf::TableSetReplacement;

namespace {

const QList<dbf::FieldSpec> Fields = { { "WORD", 'C', 20 } };

void writeWords(const QString &path, const QStringList &words)
{
    Table t = Table::create(path, Fields);
    for (const QString &w : words) {
        t.appendStart();
        t.field(1).assign(w);
        t.append();
    }
    t.close();
}

QStringList wordsOf(const QString &path)
{
    if (!QFile::exists(path))
        return { QStringLiteral("(none)") };
    Table t(path, OpenMode::ReadOnly);
    QStringList out;
    for (bool more = t.first(); more; more = t.skip())
        out << t.field(1).text().trimmed();
    return out;
}

QStringList filesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class TableSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeWords(a, { "a1", "a2" });
        writeWords(b, { "b1" });
        writeWords(c, { "c1" });
    }

    QString file(const char *name) const { return m_dir.file(QLatin1String(name)); }

    TempDir m_dir;
    const QString a = file("a.dbf");
    const QString b = file("b.dbf");
    const QString c = file("c.dbf");
    const QString d = file("d.dbf");
};

TEST_F(TableSet, CommitPutsEveryNewTableInPlaceAndLeavesNothingElse)
{
    TableSetReplacement change(m_dir.path());
    {
        Table t(change.copy(a), OpenMode::ReadWrite);
        t.appendStart();
        t.field(1).assign(QStringLiteral("a3"));
        t.append();
    }
    writeWords(change.replace(QStringLiteral("b.dbf")), { "B" }); // by name
    change.remove(c);
    writeWords(change.replace(d), { "d1" }); // a table that was not there
    EXPECT_EQ(wordsOf(a), QStringList({ "a1", "a2" })) << "changed before the commit";
    change.commit();

    EXPECT_EQ(wordsOf(a), QStringList({ "a1", "a2", "a3" }));
    EXPECT_EQ(wordsOf(b), QStringList({ "B" }));
    EXPECT_EQ(wordsOf(c), QStringList({ "(none)" }));
    EXPECT_EQ(wordsOf(d), QStringList({ "d1" }));
    EXPECT_EQ(filesOf(m_dir.path()), QStringList({ "a.dbf", "b.dbf", "d.dbf" }));
}

TEST_F(TableSet, AChangeNotCommittedChangesNothingAndLeavesNothing)
{
    const QStringList before = filesOf(m_dir.path());
    {
        TableSetReplacement change(m_dir.path());
        writeWords(change.replace(a), { "A" });
        change.remove(b);
        // A table outside the folder, or twice in one change, is a mistake of the caller.
        EXPECT_THROW(change.replace(QDir::tempPath() + QStringLiteral("/x.dbf")), dbf::Error);
        EXPECT_THROW(change.copy(a), dbf::Error);
        EXPECT_THROW(change.copy(d), dbf::Error); // nothing to copy
    }
    EXPECT_EQ(filesOf(m_dir.path()), before);
    EXPECT_EQ(wordsOf(a), QStringList({ "a1", "a2" }));
    EXPECT_EQ(wordsOf(b), QStringList({ "b1" }));
}

// The files a change cut off at one of its steps leaves, laid out by hand: new files for a and
// d, b to be removed, and the record as far as it got. Opening the folder must make every table
// as before or every table as after, and leave only tables.
TEST_F(TableSet, OpeningTheFolderFinishesAWholeRecordAndDropsAnyOtherChange)
{
    const std::vector<TableSetReplacement::Step> steps
        = { { "a.dbf", ".a.dbf.Xa12bC" }, { "b.dbf", "" }, { "d.dbf", ".d.dbf.Yd34eF" } };
    const QByteArray whole = TableSetReplacement::encode(steps);
    QByteArray flipped = whole;
    flipped[flipped.size() - 3] = char(flipped[flipped.size() - 3] ^ 1);
    struct Case
    {
        const char *what;
        std::optional<QByteArray> record;
        int renamesDone; // of the record's steps, before the cut
        bool after;
    };
    const Case cases[] = {
        { "new files written, no record", std::nullopt, 0, false },
        { "half a record", whole.left(whole.size() / 2), 0, false },
        { "a record with a wrong byte", flipped, 0, false },
        { "an empty record", QByteArray(), 0, false },
        { "a whole record, nothing renamed", whole, 0, true },
        { "a whole record, two steps done", whole, 2, true },
        { "a whole record, every step done", whole, 3, true },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        const QDir dir(m_dir.path());
        writeWords(dir.filePath(QStringLiteral(".a.dbf.Xa12bC")), { "A" });
        writeWords(dir.filePath(QStringLiteral(".d.dbf.Yd34eF")), { "D" });
        // What single rewrites cut off leave: a temporary table and the journal of a copy.
        writeWords(dir.filePath(QStringLiteral(".c.dbf.Zz99zZ")), { "C?" });
        writeFile(dir.filePath(QStringLiteral("..a.dbf.Xa12bC.Qq11qQ.journal")), "x");
        if (k.renamesDone >= 1) {
            ASSERT_EQ(std::rename(QFile::encodeName(dir.filePath(".a.dbf.Xa12bC")).constData(),
                                  QFile::encodeName(a).constData()),
                      0);
        }
        if (k.renamesDone >= 2) {
            ASSERT_TRUE(QFile::remove(b));
        }
        if (k.renamesDone >= 3) {
            ASSERT_EQ(std::rename(QFile::encodeName(dir.filePath(".d.dbf.Yd34eF")).constData(),
                                  QFile::encodeName(d).constData()),
                      0);
        }
        if (k.record)
            writeFile(TableSetReplacement::recordPath(m_dir.path()), *k.record);
        // A journal of a table in place belongs to that table: it stays for its next open.
        writeFile(dbf::RollbackJournal::pathFor(c), "not whole");

        TableSetReplacement::finishInterrupted(m_dir.path());

        EXPECT_EQ(wordsOf(a), k.after ? QStringList({ "A" }) : QStringList({ "a1", "a2" }));
        EXPECT_EQ(wordsOf(b), k.after ? QStringList({ "(none)" }) : QStringList({ "b1" }));
        EXPECT_EQ(wordsOf(c), QStringList({ "c1" }));
        EXPECT_EQ(wordsOf(d), k.after ? QStringList({ "D" }) : QStringList({ "(none)" }));
        EXPECT_EQ(filesOf(m_dir.path()),
                  k.after ? QStringList({ "a.dbf", "c.dbf", "d.dbf" })
                          : QStringList({ "a.dbf", "b.dbf", "c.dbf" }));
        for (const QString &f : filesOf(m_dir.path()))
            QFile::remove(dir.filePath(f));
    }
}

TEST(TableSetRecord, ParseTakesOnlyWholeRecordsOfPlainNames)
{
    using Step = TableSetReplacement::Step;
    const std::vector<Step> good = { { "food.dbf", ".food.dbf.ab12CD" },
                                     { "Misc 1.dbf", ".Misc 1.dbf.zz00ZZ" },
                                     { "lsts.dbf", "" },
                                     { "слова.dbf", ".слова.dbf.qwerty" } };
    std::vector<Step> read;
    ASSERT_TRUE(TableSetReplacement::parse(TableSetReplacement::encode(good), read));
    EXPECT_EQ(read, good);
    const QByteArray whole = TableSetReplacement::encode(good);
    for (qsizetype cut = 0; cut < whole.size(); cut += 7)
        EXPECT_FALSE(TableSetReplacement::parse(whole.left(cut), read)) << "cut at " << cut;
    EXPECT_FALSE(TableSetReplacement::parse(whole + 'x', read));

    const std::vector<std::vector<Step>> bad = {
        { { "../food.dbf", ".food.dbf.ab12CD" } },
        { { "food.dbf", "../.food.dbf.ab12CD" } },
        { { "..", ".x.dbf.ab12CD" } },
        { { "", "" } },
        { { "/etc/passwd", "" } },
    };
    for (const auto &steps : bad)
        EXPECT_FALSE(TableSetReplacement::parse(TableSetReplacement::encode(steps), read))
            << steps.front().target.toStdString();
}

TEST(TableSetRecord, LeftoversAreTemporaryTablesAndTheirJournalsOnly)
{
    const std::pair<const char *, bool> names[] = {
        { ".food.dbf.ab12CD", true },
        { ".Misc 1.DBF.zz00ZZ", true },
        { "..food.dbf.ab12CD.Qq11qQ", true },
        { "..food.dbf.ab12CD.journal", true },
        { "food.dbf", false },
        { ".food.dbf.journal", false },
        { ".tables.change", false },
        { ".food.dbf.ab12C", false },
        { "food.dbf.ab12CD", false },
        { ".notes.txt.ab12CD", false },
        { ".food.dbf.ab12CD.journalx", false },
        { ".Consolidated Phrases.zip.ab12CD", true },
        { ".words.zip.ab12CD.Zz99zZ", true },
        { "words.zip", false },
    };
    for (const auto &[name, leftover] : names)
        EXPECT_EQ(TableSetReplacement::isLeftover(QString::fromUtf8(name)), leftover) << name;
}

} // namespace
