/*
 * Tests CompareWords and CompareSteps without a window. CompareSteps gets rows built in memory and
 * is stepped through nextSlot, recorded and pastEnd, which checks playback order, marking and how
 * a session ends. CompareTablesTest writes category tables through WordTablesFixture and checks
 * counting across all categories, the count table's layout, how rows pick the said word and its
 * reference audio for each language order, and recording names for words that lack an audio number
 * of their own.
 */
#include "study/compare/CompareWords.h"

#include "audio/AudioPaths.h"
#include "audio/WordVoice.h"
#include "core/dbf/Table.h"
#include "support/TestFiles.h"
#include "words/WordTablesFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

namespace L = CategoryLayout;

namespace {

// Each row's reference and own paths name its word number, so the heard sequence shows which word
// each path belongs to.
QList<CompareWords::Row> rowsOf(int count)
{
    QList<CompareWords::Row> rows;
    for (int n = 1; n <= count; ++n) {
        CompareWords::Row row;
        row.recordNumber = n;
        row.reference = QStringLiteral("ref%1").arg(n);
        row.own = QStringLiteral("own%1").arg(n);
        rows.append(row);
    }
    return rows;
}

QStringList playAll(CompareSteps &steps)
{
    QStringList heard;
    // The guard stops a sequence that never ends; the added "never ends" entry then makes the
    // comparison fail.
    for (int guard = 0; guard < 100; ++guard) {
        const CompareSteps::Slot slot = steps.nextSlot();
        if (slot.ended)
            return heard;
        heard << slot.path;
    }
    return heard << QStringLiteral("never ends");
}

TEST(CompareSteps, PlaybackAlternatesReferenceAndOwnFromTheStartWord)
{
    struct Case
    {
        int words;
        int start;
        QStringList heard;
    };
    // Start words count from 1. A start of 0 or one past the word count starts at the first word,
    // and zero words end at once.
    const QList<Case> cases {
        { 2, 1, { "ref1", "own1", "ref2", "own2" } },
        { 3, 3, { "ref3", "own3" } },
        { 2, 0, { "ref1", "own1", "ref2", "own2" } }, // no start word: the first
        { 2, 7, { "ref1", "own1", "ref2", "own2" } }, // past the end: the first
        { 0, 1, {} },
    };
    for (const Case &c : cases) {
        CompareSteps steps(rowsOf(c.words));
        steps.startPlayback(c.start);
        EXPECT_EQ(playAll(steps), c.heard) << c.words << " words from " << c.start;
        // Once ended, further nextSlot calls stay ended.
        EXPECT_TRUE(steps.nextSlot().ended) << "a session stays ended";
    }
}

TEST(CompareSteps, RecordingMarksEachWordOnceAndEndsPastTheLast)
{
    QList<CompareWords::Row> rows = rowsOf(3);
    // Word 2 starts out compared, so recordedCount begins at 1.
    rows[1].compared = true;
    CompareSteps steps(rows);
    EXPECT_EQ(steps.recordedCount(), 1);
    steps.startRecording(2);
    EXPECT_EQ(steps.current().recordNumber, 2);
    // Judging by the assertions, recorded() marks the current word and returns true only when it
    // was unmarked, while pastEnd() moves to the next word and says whether it went past the last
    // one. Word 1 is never visited, so the count ends at 2: word 2 from the start plus word 3.
    EXPECT_FALSE(steps.recorded()) << "already marked: the counts stay";
    EXPECT_FALSE(steps.pastEnd());
    EXPECT_TRUE(steps.recorded());
    EXPECT_TRUE(steps.pastEnd());
    EXPECT_FALSE(steps.recorded()) << "nothing past the last word";
    EXPECT_EQ(steps.recordedCount(), 2);

    steps.stop();
    EXPECT_EQ(steps.mode(), CompareSteps::Mode::Idle);
    // recorded() returns false once stop() has ended the session.
    EXPECT_FALSE(steps.recorded()) << "no session, no mark";
    steps.clearMarks();
    EXPECT_EQ(steps.recordedCount(), 0);
}

struct CompareTablesTest : ::testing::Test
{
    CompareTablesTest()
    {
        // Every category gets an empty table, with the hot list in its own layout, so each test
        // fills only the tables it needs.
        for (const L::Category &category : L::categories())
            fx.makeTable(category.fileName(),
                         category.index == L::HotList ? L::hotListTable() : L::categoryTable(), 0);
    }

    // Category `index` with `words` words, the first `compared` of them compared.
    void write(int index, int words, int compared)
    {
        // Records are numbered from 1, and the first `compared` of them are marked Yes.
        fx.makeTable(L::byIndex(index).fileName(), L::categoryTable(), words,
                     [&](dbf::Table &table, int n) {
                         table.field(L::AudioNo).assignNumber(n);
                         table.field(L::Primary).assign(QStringLiteral("p%1").arg(n));
                         table.field(L::Secondary).assign(QStringLiteral("s%1").arg(n));
                         table.field(L::Compared).assign(n <= compared ? L::Yes : L::No);
                     });
    }

    WordTablesFixture fx;
    Session &s = fx.session;
};

TEST_F(CompareTablesTest, CountsGoOnPastAMissingOrDamagedTable)
{
    // Category 2 is missing and category 5 is damaged. Counts are stored at category number minus
    // one, so the total is 2 + 4 + 1 = 7, and the problems are listed in category order.
    write(1, 5, 2);
    write(3, 4, 4);
    write(17, 3, 1);
    const QString missing = CategoryTable(s, L::byIndex(2).tag).path();
    QFile::remove(missing);
    const QString damaged = CategoryTable(s, L::byIndex(5).tag).path();
    TestFiles::write(damaged, "not a table at all");

    const CompareWords::Counts counts = CompareWords::countAll(s);
    ASSERT_EQ(counts.categories.size(), 17);
    EXPECT_EQ(counts.categories.at(0), 2);
    EXPECT_EQ(counts.categories.at(1), 0);
    EXPECT_EQ(counts.categories.at(2), 4);
    EXPECT_EQ(counts.categories.at(16), 1);
    EXPECT_EQ(counts.total, 7);
    ASSERT_EQ(counts.problems.size(), 2);
    EXPECT_EQ(counts.problems.at(0), missing + " is Missing, Unable to continue");
    EXPECT_TRUE(counts.problems.at(1).contains(damaged)) << counts.problems.at(1).toStdString();
}

TEST_F(CompareTablesTest, CountTableIsCreatedWithOneRecordAndKeepsTheOtherCounts)
{
    const QString path = CompareWords::countTablePath(s);
    ASSERT_FALSE(QFile::exists(path));
    // The third call overwrites category 0's value; category 1 was never written and reads 0.
    CompareWords::writeCount(s, 0, 2);
    CompareWords::writeCount(s, 16, 9);
    CompareWords::writeCount(s, 0, 3);

    dbf::Table table(path, dbf::OpenMode::ReadOnly, s.databaseKey);
    EXPECT_EQ(table.recordCount(), 1);
    ASSERT_EQ(table.fieldCount(), 17);
    for (int field = 1; field <= 17; ++field)
        EXPECT_EQ(table.layout(field).type, 'I');
    ASSERT_TRUE(table.first());
    EXPECT_EQ(table.field(1).toInt(), 3);
    EXPECT_EQ(table.field(2).toInt(), 0);
    EXPECT_EQ(table.field(17).toInt(), 9);
}

TEST_F(CompareTablesTest, RowsSayTheWordOfTheSecondColumnAndHearItsOwnLanguage)
{
    write(1, 1, 0);
    const L::Category &food = L::byIndex(1);
    const QList<CategoryTable::Word> words = CategoryTable(s, food.tag).readWords();
    s.learningLanguage = QStringLiteral("Spanish");
    s.primaryLanguage = QStringLiteral("English");

    // The learning-language recording is installed; the primary one is not, and is spoken.
    const QString secondary
        = WordMedia::stockAudioPath(s, food.tag, food.audioPrefix, 1, WordMedia::Side::Secondary);
    QDir().mkpath(QFileInfo(secondary).absolutePath());
    QFile file(secondary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("recorded");
    file.close();

    // With primaryFirst true, the said word is the secondary s1, and its installed file is the
    // reference; the own path comes from audio number 1.
    s.primaryFirst = true;
    QList<CompareWords::Row> rows = CompareWords::rows(s, food, words);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).said, "s1");
    EXPECT_EQ(rows.at(0).other, "p1");
    EXPECT_EQ(rows.at(0).reference, secondary);
    EXPECT_TRUE(rows.at(0).own.endsWith("audio/compare/" + food.tag + "/1.mp3"))
        << rows.at(0).own.toStdString();

    // With primaryFirst false, the said word is p1, which has no file, so the reference is a
    // speech request in the English voice.
    s.primaryFirst = false;
    rows = CompareWords::rows(s, food, words);
    EXPECT_EQ(rows.at(0).said, "p1");
    const auto spoken = SpeechRequest::fromSource(rows.at(0).reference);
    ASSERT_TRUE(spoken) << rows.at(0).reference.toStdString();
    EXPECT_EQ(spoken->text, QStringLiteral("p1"));
    EXPECT_EQ(spoken->voice, WordVoice::voiceFor(s, QStringLiteral("English")));
}

TEST_F(CompareTablesTest, WordsWithoutAnAudioNumberOfTheirOwnRecordUnderNamesThatFollowThem)
{
    const auto word = [](int record, int audioNo, const char *primary, const char *secondary) {
        CategoryTable::Word w;
        w.recordNumber = record;
        w.audioNo = audioNo;
        w.primary = QString::fromUtf8(primary);
        w.secondary = QString::fromUtf8(secondary);
        return w;
    };
    // Word 1 has its own number and is named "4". Imported words (0) and words sharing 9 get
    // unique names that start with "0-". Word 6 repeats word 2's texts and gets word 2's name with
    // "-2" added, while word 7 differs only by an accent and gets a separate name.
    const QList<CategoryTable::Word> words {
        word(1, 4, "cat", "el gato"), // its own number
        word(2, 0, "kiwi", "el kiwi"), // imported
        word(3, 0, "lime", "la lima"),    word(4, 9, "pear", "la pera"), // 9 is shared
        word(5, 9, "plum", "la ciruela"), word(6, 0, "kiwi", "el kiwi"), // the same texts again
        word(7, 0, "kiwi", "el kiwí"),
    };
    const QStringList names = CompareWords::recordingNames(words);
    ASSERT_EQ(names.size(), words.size());
    EXPECT_EQ(names.at(0), "4");
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size())
        << names.join(' ').toStdString();
    for (int i = 1; i < names.size(); ++i) {
        EXPECT_TRUE(names.at(i).startsWith("0-")) << names.at(i).toStdString();
        EXPECT_FALSE(names.at(i).contains('/'));
    }
    EXPECT_EQ(names.at(5), names.at(1) + "-2");

    // Shuffled, each word keeps its name.
    QList<CategoryTable::Word> shuffled { words.at(4), words.at(2), words.at(0), words.at(3),
                                          words.at(1), words.at(6), words.at(5) };
    for (int i = 0; i < shuffled.size(); ++i)
        shuffled[i].recordNumber = i + 1;
    const QStringList after = CompareWords::recordingNames(shuffled);
    EXPECT_EQ(after.at(0), names.at(4));
    EXPECT_EQ(after.at(1), names.at(2));
    EXPECT_EQ(after.at(2), "4");
    EXPECT_EQ(after.at(3), names.at(3));
    EXPECT_EQ(after.at(5), names.at(6));
    EXPECT_EQ(QSet<QString>(after.begin(), after.end()), QSet<QString>(names.begin(), names.end()));

    // Rows carry the names as paths in the category's compare folder.
    const QList<CompareWords::Row> rows = CompareWords::rows(s, L::byIndex(15), words);
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows.at(i).own, AudioPaths::compareRecording(s, L::byIndex(15).tag, names.at(i)));
}

} // namespace
