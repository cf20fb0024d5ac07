/*
 * Tests WordImport, which spreads rows over the categories of one kind or imports them into one
 * category. It also tests CategoryOperations, which checks names, deletes all words, resets or
 * shuffles categories and consolidates them into a words archive and a phrases archive, and
 * ImportList, the grid of read rows and a category's own words. BulkFixture builds cats.dbf and
 * every category table, category n holding n banked words with 3 credits and a spare flag "Y".
 * Tests compare counts, fields and raw bytes before and after, so a failed operation must leave
 * every table unchanged and no temporary files behind.
 */
#include "words/WordImport.h"
#include "words/CategoryOperations.h"
#include "words/CatsTable.h"
#include "words/CompanionTables.h"
#include "words/ImportList.h"

#include "support/TestFiles.h"
#include "words/WordTablesFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace L = CategoryLayout;
using WordLists::ListWord;

namespace {

// A data folder with cats.dbf and all 18 category tables, category n holding n words.
class BulkFixture : public ::testing::Test, protected WordTablesFixture
{
protected:
    BulkFixture()
    {
        // Used to write the consolidated archives and to read them back with readZipList.
        session.archivePassword = QStringLiteral("the archive password");
        CatsTable(session).createIfMissing();
        for (const L::Category &c : L::categories()) {
            const bool hot = c.index == L::HotList;
            // Category n gets n records, so a table's count tells how many words an operation
            // added.
            makeTable(c.fileName(), hot ? L::hotListTable() : L::categoryTable(), c.index,
                      [&](dbf::Table &t, int n) {
                          // Words read "<tag> p<n>", such as "custom3 p17" in category 17.
                          t.field(L::Primary).assign(QStringLiteral("%1 p%2").arg(c.tag).arg(n));
                          t.field(L::Secondary).assign(QStringLiteral("%1 s%2").arg(c.tag).arg(n));
                          // Banked Yes, 3 credits and a spare flag "Y": a reset is expected to
                          // turn these into No, 0 and "N".
                          t.field(L::Banked).assign(L::Yes);
                          t.field(L::Credits).assignNumber(3);
                          t.field(L::SpareFlag).assign(QStringLiteral("Y"));
                      });
        }
    }

    QString tablePath(int index) const
    {
        return session.userDataFolder + QLatin1Char('/') + L::byIndex(index).fileName();
    }
    int words(int index) const { return recordCount(tablePath(index)); }
    QByteArray bytes(int index) const { return TestFiles::read(tablePath(index)); }

    // Sets the kinds of categories 1 to 17: those in `phrases` are phrase categories.
    void setKinds(const QList<int> &wordCategories)
    {
        const CatsTable cats(session);
        QList<L::Kind> kinds;
        // Categories in the list become Word categories and every other listed category becomes a
        // Phrase category.
        for (int i = 1; i <= L::ListedCount; ++i)
            kinds << (wordCategories.contains(i) ? L::Kind::Word : L::Kind::Phrase);
        // The names are kept and only the kinds are rewritten.
        cats.writeAll(cats.names(), kinds);
    }

    static QList<WordImport::Row> rows(int count, const QString &file = QStringLiteral("l.csv"))
    {
        QList<WordImport::Row> list;
        // Row n holds w, t, a and e plus n. The file name and 1-based row number let a problem
        // name where a bad row came from.
        for (int n = 1; n <= count; ++n)
            list.append({ ListWord { QStringLiteral("w%1").arg(n), QStringLiteral("t%1").arg(n),
                                     QStringLiteral("a%1").arg(n), QStringLiteral("e%1").arg(n) },
                          file, n });
        return list;
    }
};

TEST(SpreadTest, SharesThenOneEachFromTheFirst)
{
    using Shares = QList<QList<int>>;
    // Each category first gets count / categories consecutive rows, then the rest go one each from
    // the first. With 10 over 4 that is 2 each for rows 0 to 7, then rows 8 and 9 to the first two
    // categories.
    EXPECT_EQ(WordImport::spread(10, 4), (Shares { { 0, 1, 8 }, { 2, 3, 9 }, { 4, 5 }, { 6, 7 } }));
    EXPECT_EQ(WordImport::spread(3, 4), (Shares { { 0 }, { 1 }, { 2 }, {} }));
    EXPECT_EQ(WordImport::spread(12, 4),
              (Shares { { 0, 1, 2 }, { 3, 4, 5 }, { 6, 7, 8 }, { 9, 10, 11 } }));
    // With no category to spread over there are no shares at all.
    EXPECT_EQ(WordImport::spread(5, 0), Shares {});
}

TEST_F(BulkFixture, SpreadingWritesStockWordsOverTheCategoriesOfTheKind)
{
    setKinds({ 2, 5, 9, 16 });
    const QList<int> before = { words(2), words(5), words(9), words(16) };
    const WordImport::Result result
        = WordImport::spreadOver(session, L::Kind::Word, rows(10), QStringLiteral("1/2/26"));
    ASSERT_TRUE(result.done) << result.problem.toStdString();
    EXPECT_EQ(words(2), before[0] + 3);
    EXPECT_EQ(words(5), before[1] + 3);
    EXPECT_EQ(words(9), before[2] + 2);
    EXPECT_EQ(words(16), before[3] + 2);
    // Rows 1, 2 and 9 went to the first category, as stock words without audio.
    EXPECT_EQ(text(tablePath(2), before[0] + 3, L::Primary), QStringLiteral("w9"));
    EXPECT_EQ(text(tablePath(2), before[0] + 1, L::Example), QStringLiteral("e1"));
    EXPECT_EQ(text(tablePath(2), before[0] + 1, L::Custom), QString());
    EXPECT_EQ(number(tablePath(2), before[0] + 1, L::AudioNo), 0);
    // Category 16 takes the fourth share, rows 7 and 8, so its last new record is w8.
    EXPECT_EQ(text(tablePath(16), before[3] + 2, L::Primary), QStringLiteral("w8"));
    // Other categories are untouched.
    EXPECT_EQ(words(1), 1);
    // One entry for the single file l.csv.
    EXPECT_EQ(ImportedListsTable(session).read().size(), 1);
}

TEST_F(BulkFixture, SpreadingWithNoCategoryOfTheKindWritesNothing)
{
    setKinds({}); // every category a phrase category
    const QByteArray one = bytes(1);
    const WordImport::Result result
        = WordImport::spreadOver(session, L::Kind::Word, rows(3), QStringLiteral("d"));
    EXPECT_FALSE(result.done);
    EXPECT_FALSE(result.problem.isEmpty());
    // Category 1's bytes are unchanged, and the list of imports is not even created.
    EXPECT_EQ(bytes(1), one);
    EXPECT_FALSE(QFile::exists(ImportedListsTable(session).path()));
}

TEST_F(BulkFixture, ImportIntoACategoryAddsLearnersWordsAndRecordsEveryFile)
{
    QList<WordImport::Row> list = rows(2, QStringLiteral("first.csv"));
    list += rows(1, QStringLiteral("second.xlsx"));
    const WordImport::Result result
        = WordImport::importInto(session, 15, list, QStringLiteral("13/12/2026"));
    ASSERT_TRUE(result.done) << result.problem.toStdString();
    // result.added is indexed by category number.
    EXPECT_EQ(result.added[15], 3);
    // The three rows become records 16 to 18 after the category's own 15.
    ASSERT_EQ(words(15), 15 + 3);
    for (int r = 16; r <= 18; ++r) {
        EXPECT_EQ(text(tablePath(15), r, L::Custom), L::Yes);
        EXPECT_EQ(text(tablePath(15), r, L::PrimRecorded), L::No);
        EXPECT_EQ(text(tablePath(15), r, L::SecRecorded), L::No);
        // Only not Yes is required, so the imported row may carry a blank or No.
        EXPECT_NE(text(tablePath(15), r, L::Banked), L::Yes);
        EXPECT_EQ(number(tablePath(15), r, L::Credits), 0);
    }
    // Record 18 is the third row given, row 1 of second.xlsx.
    EXPECT_EQ(text(tablePath(15), 18, L::Secondary), QStringLiteral("t1"));
    const QList<ImportedListsTable::Entry> lists = ImportedListsTable(session).read();
    // One entry per file, in the order the rows were given.
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0].name, QStringLiteral("first.csv"));
    EXPECT_EQ(lists[1].name, QStringLiteral("second.xlsx"));
    EXPECT_EQ(lists[1].date, QStringLiteral("13/12/2026"));
}

TEST_F(BulkFixture, AFaultFoundOrMetOnTheWayChangesNoTable)
{
    setKinds({ 3, 4 });
    const QByteArray three = bytes(3);
    const QByteArray four = bytes(4);

    // A text wider than its field: named by file and row, found before writing.
    QList<WordImport::Row> list = rows(4);
    // One character more than the field holds, in the fourth row.
    list[3].word.example = QString(L::WordTextLength + 1, u'x');
    WordImport::Result result = WordImport::spreadOver(session, L::Kind::Word, list, QString());
    EXPECT_FALSE(result.done);
    // The problem starts with the file and 1-based row that carry the text.
    EXPECT_TRUE(result.problem.startsWith(QStringLiteral("l.csv, row 4")))
        << result.problem.toStdString();

    // A missing target table.
    QFile::rename(tablePath(4), tablePath(4) + QStringLiteral(".away"));
    result = WordImport::spreadOver(session, L::Kind::Word, rows(4), QString());
    // The message names the missing table by its full path.
    EXPECT_EQ(result.problem, tablePath(4) + QStringLiteral(" not found. Unable to continue"));
    QFile::rename(tablePath(4) + QStringLiteral(".away"), tablePath(4));

    // The list of imports cannot be written after both tables were: neither changes.
    QDir().mkpath(ImportedListsTable(session).path());
    result = WordImport::spreadOver(session, L::Kind::Word, rows(4), QString());
    EXPECT_FALSE(result.done);
    EXPECT_FALSE(result.problem.isEmpty());

    EXPECT_EQ(bytes(3), three);
    EXPECT_EQ(bytes(4), four);
    // cats.dbf and the 18 category tables: no temporary file remains.
    EXPECT_EQ(QDir(session.userDataFolder).entryList(QDir::Files).size(), 19); // no leftovers
}

// ---- the bulk operations

TEST(RenameRulesTest, SingleCategory)
{
    QStringList names;
    // The default names of the listed categories, one per category 1 to ListedCount.
    for (int i = 1; i <= L::ListedCount; ++i)
        names << L::catsDefault(L::byIndex(i), L::NamesRecord);
    // Category 15 may not take another category's name written the same way.
    EXPECT_FALSE(CategoryOperations::renameProblem(names, 15, QStringLiteral("Food and Eating Out"))
                     .isEmpty());
    // Its own name with outer blanks is accepted, and so is another name in different case or an
    // empty name.
    EXPECT_EQ(CategoryOperations::renameProblem(names, 15, QStringLiteral(" Custom 1 ")),
              QString());
    EXPECT_EQ(CategoryOperations::renameProblem(names, 15, QStringLiteral("food and eating out")),
              QString());
    EXPECT_EQ(CategoryOperations::renameProblem(names, 15, QString()), QString());
    // 41 characters are too many and 40 are accepted.
    EXPECT_FALSE(CategoryOperations::renameProblem(names, 15, QString(41, u'n')).isEmpty());
    EXPECT_EQ(CategoryOperations::renameProblem(names, 15, QString(40, u'n')), QString());
}

TEST(RenameRulesTest, AllCategories)
{
    QStringList names;
    for (int i = 1; i <= L::ListedCount; ++i)
        names << QStringLiteral("Name %1").arg(i);
    // -1 means no box has a problem.
    EXPECT_EQ(CategoryOperations::namesProblem(names).box, -1);
    QStringList caseOnly = names;
    caseOnly[9] = QStringLiteral("NAME 3");
    auto problem = CategoryOperations::namesProblem(caseOnly);
    // "NAME 3" at index 9 clashes with "Name 3" regardless of case, and the reported box is 2.
    EXPECT_EQ(problem.box, 2);
    EXPECT_EQ(problem.text, QStringLiteral("You already have a category with this name"));
    QStringList empty = names;
    // A name of blanks only counts as empty.
    empty[4] = QStringLiteral("  ");
    problem = CategoryOperations::namesProblem(empty);
    EXPECT_EQ(problem.box, 4);
    EXPECT_EQ(problem.text, QStringLiteral("Please enter a category name"));
    QStringList longName = names;
    longName[16] = QString(41, u'x');
    EXPECT_EQ(CategoryOperations::namesProblem(longName).box, 16);
}

TEST_F(BulkFixture, DeleteAllEmptiesEveryTableAndKeepsRecordingsAndNotepad)
{
    RemovedWordsTable(session).append(QStringLiteral("a"), QStringLiteral("b"));
    ImportedListsTable(session).append(QStringLiteral("l.csv"), QStringLiteral("d"));
    NotepadTable(session).write(
        { { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") } });
    // A recording file inside the data folder, which deleting all words must keep.
    const QString recording = session.userDataFolder + QStringLiteral("/audio/custom1/p1.mp3");
    TestFiles::write(recording, "mp3");
    // The list names the tables in display case; the files are found whatever their case.
    QFile::rename(tablePath(10), session.userDataFolder + QStringLiteral("/TheTime.DBF"));
    int steps = 0;
    // The callback gets the number emptied so far and the total. The last call reports all 18.
    const auto result = CategoryOperations::deleteAllWords(session, [&](int done, int total) {
        steps = done;
        EXPECT_EQ(total, 18);
    });
    EXPECT_EQ(steps, 18);
    EXPECT_EQ(result.emptied, 18);
    EXPECT_TRUE(result.failures.isEmpty());
    for (int i = 1; i <= L::Count; ++i) {
        // Table 10 was renamed and is checked under its new name just below.
        if (i != 10) {
            EXPECT_EQ(words(i), 0) << i;
        }
    }
    EXPECT_EQ(recordCount(session.userDataFolder + QStringLiteral("/TheTime.DBF")), 0);
    // The removed-words and imported-lists tables are deleted, while the notepad keeps its row.
    EXPECT_FALSE(QFile::exists(RemovedWordsTable(session).path()));
    EXPECT_FALSE(QFile::exists(ImportedListsTable(session).path()));
    EXPECT_EQ(NotepadTable(session).read().size(), 1);
    EXPECT_TRUE(QFile::exists(recording));
}

TEST_F(BulkFixture, DeleteAllNamesATableItCannotEmptyAndDeletesNothing)
{
    ImportedListsTable(session).append(QStringLiteral("l.csv"), QStringLiteral("d"));
    TestFiles::write(tablePath(3), "not a table at all");
    // A missing table is not counted as a failure. Only the unreadable table 3 is named.
    QFile::remove(tablePath(4));
    const QByteArray food = bytes(2);
    const auto result = CategoryOperations::deleteAllWords(session);
    // One table cannot be emptied, so none is, and the list of imports stays as well.
    EXPECT_EQ(result.emptied, 0);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_TRUE(result.failures[0].contains(tablePath(3)));
    EXPECT_EQ(bytes(2), food);
    EXPECT_TRUE(QFile::exists(ImportedListsTable(session).path()));
    // Files starting with a dot would be temporary copies, and none may remain.
    EXPECT_EQ(QDir(session.userDataFolder)
                  .entryList({ QStringLiteral(".*") }, QDir::Files | QDir::Hidden),
              QStringList())
        << "temporary copies left behind";
}

TEST_F(BulkFixture, ResettingTheHotListAndOneCategory)
{
    const QByteArray food = bytes(2);
    const QStringList failures = CategoryOperations::resetOrShuffle(
        session, { 3, L::HotList }, CategoryOperations::BulkMode::Reset);
    EXPECT_TRUE(failures.isEmpty());
    // Only categories 3 and the hot list are reset. Category 2's bytes are compared after the
    // loop.
    for (const int index : { 3, int(L::HotList) }) {
        for (int r = 1; r <= words(index); ++r) {
            EXPECT_EQ(text(tablePath(index), r, L::Banked), L::No);
            EXPECT_EQ(number(tablePath(index), r, L::Credits), 0);
            EXPECT_EQ(text(tablePath(index), r, L::SpareFlag), QStringLiteral("N"));
        }
    }
    EXPECT_EQ(bytes(2), food);
}

TEST_F(BulkFixture, ResettingOrShufflingSeveralChangesNoneWhenOneFails)
{
    TestFiles::write(tablePath(5), "not a table at all");
    // The table 5 failure makes both modes leave tables 2 and 6 as they were and leave no
    // temporary file.
    for (const auto mode :
         { CategoryOperations::BulkMode::Reset, CategoryOperations::BulkMode::Shuffle }) {
        const QByteArray food = bytes(2);
        const QByteArray misc3 = bytes(6);
        const QStringList failures = CategoryOperations::resetOrShuffle(session, { 2, 5, 6 }, mode);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].contains(tablePath(5))) << failures[0].toStdString();
        EXPECT_EQ(bytes(2), food);
        EXPECT_EQ(bytes(6), misc3);
        EXPECT_EQ(QDir(session.userDataFolder)
                      .entryList({ QStringLiteral(".*") }, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

TEST_F(BulkFixture, ShufflingKeepsTheWords)
{
    // A missing table in the list is not a failure.
    QFile::remove(tablePath(4));
    const QStringList failures = CategoryOperations::resetOrShuffle(
        session, { 4, 17 }, CategoryOperations::BulkMode::Shuffle);
    EXPECT_TRUE(failures.isEmpty());
    QStringList shuffled;
    for (int r = 1; r <= 17; ++r)
        shuffled << text(tablePath(17), r, L::Primary);
    // Sorting both lists compares the words while ignoring the order the shuffle gave them.
    shuffled.sort();
    QStringList expected;
    for (int r = 1; r <= 17; ++r)
        expected << QStringLiteral("custom3 p%1").arg(r);
    expected.sort();
    EXPECT_EQ(shuffled, expected);
}

TEST_F(BulkFixture, ConsolidateThenImportGivesTheSameWords)
{
    // Custom 1 becomes a phrase category; Custom 2 is empty; Misc 1 is missing; one example is
    // longer than the old lists' fields.
    setKinds({ 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17 });
    QList<dbf::FieldSpec> wide = L::categoryTable();
    // Widens the Example field of this layout so the 300-character example can be stored.
    wide[L::Example - 1].width = 2 * 400;
    const QString longExample = QString(300, u'e');
    // Category 15 is rebuilt with two phrases, the second carrying the long example.
    makeTable(L::byIndex(15).fileName(), wide, 2, [&](dbf::Table &t, int n) {
        t.field(L::Primary).assign(QStringLiteral("phrase %1").arg(n));
        t.field(L::Secondary).assign(QStringLiteral("frase %1").arg(n));
        t.field(L::Example).assign(n == 2 ? longExample : QString());
    });
    // Category 16 is rebuilt with no records.
    makeTable(L::byIndex(16).fileName(), L::categoryTable(), 0);
    QFile::remove(tablePath(4));

    const QString out = dir.file(QStringLiteral("out"));
    QDir().mkpath(out);
    const auto result = CategoryOperations::consolidate(session, out);
    ASSERT_TRUE(result.done) << result.problem.toStdString();
    // Entries are 0-based, so [3] is category 4, [14] category 15 and [15] category 16.
    ASSERT_EQ(result.categories.size(), 17);
    EXPECT_TRUE(result.categories[3].missing);
    EXPECT_EQ(result.missing, QStringList { tablePath(4) + QStringLiteral(" not found") });
    EXPECT_EQ(result.categories[15].count, 0);
    EXPECT_EQ(result.categories[14].kind, L::Kind::Phrase);
    // Category 14's 14 words and category 15's 2 phrases. The missing category 4 adds nothing.
    EXPECT_EQ(result.phrases, 14 + 2);
    // Words: 1 … 17 words in categories 1 to 17 but for 4, 14 and 15 (phrases) and 16 (empty).
    EXPECT_EQ(result.words, 1 + 2 + 3 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 17);
    // The output folder holds the two archives and nothing else.
    EXPECT_EQ(
        QDir(out).entryList(QDir::Files),
        (QStringList { CategoryOperations::PhrasesArchive, CategoryOperations::WordsArchive }));

    const auto phrases = WordLists::readZipList(
        QDir(out).filePath(CategoryOperations::PhrasesArchive), session.archivePassword);
    ASSERT_TRUE(phrases.ok()) << phrases.message.toStdString();
    ASSERT_EQ(phrases.words.size(), 16);
    // Phrases come in category order, so category 14's first word leads and category 15's second
    // phrase is the last, entry 15.
    EXPECT_EQ(phrases.words[0].primary, QStringLiteral("firstphrases p1"));
    EXPECT_EQ(phrases.words[15],
              (ListWord { QStringLiteral("phrase 2"), QStringLiteral("frase 2"), QString(),
                          longExample }));
    const auto wordList = WordLists::readZipList(
        QDir(out).filePath(CategoryOperations::WordsArchive), session.archivePassword);
    ASSERT_TRUE(wordList.ok());
    EXPECT_EQ(wordList.words.size(), result.words);
    // The last word is the 17th of category 17.
    EXPECT_EQ(wordList.words.last().secondary, QStringLiteral("custom3 s17"));

    // Imported into a category with room for it, the long example arrives whole.
    QList<WordImport::Row> list;
    for (const ListWord &w : phrases.words)
        list.append({ w, CategoryOperations::PhrasesArchive, int(list.size()) + 1 });
    const auto imported = WordImport::importInto(session, 15, list, QString());
    ASSERT_TRUE(imported.done) << imported.problem.toStdString();
    // Category 15 has 2 records, so the 16 imported phrases end at record 18. The long example
    // arrives whole thanks to that table's wide field.
    EXPECT_EQ(text(tablePath(15), 2 + 16, L::Example), longExample);
}

} // namespace

namespace {

QList<ListWord> listWords(const QStringList &primaries)
{
    QList<ListWord> words;
    for (const QString &p : primaries)
        words.append({ p, p.toUpper(), QString(), QString() });
    return words;
}

QStringList primaries(const QList<WordImport::Row> &rows)
{
    QStringList list;
    for (const WordImport::Row &r : rows)
        list << r.file + QLatin1Char(':') + r.word.primary;
    return list;
}

// The rows to import are the rows read, however the grid was sorted, added to or pointed at
// another category since.
TEST(ImportListTest, ImportsExactlyTheRowsReadWhateverTheOrder)
{
    ImportList list;
    // The final false keeps what was already read. The kiwi call further down passes true and
    // replaces it.
    list.addRead(listWords({ "pear", "apple" }), QStringLiteral("a.csv"), false);
    // The category's words are shown in the grid for reference but are never imported.
    list.setCategoryWords(listWords({ "banana", "cherry", "aardvark" }));
    // Sorting column 1 twice in a row turns ascending into descending.
    EXPECT_EQ(list.sortBy(1), ImportList::Order::Ascending);
    EXPECT_EQ(list.rows().first().word.primary, QStringLiteral("aardvark"));
    list.addRead(listWords({ "fig" }), QStringLiteral("b.zip"), false);
    EXPECT_EQ(list.sortBy(1), ImportList::Order::Descending);
    // Replaces the reference words, leaving 3 read rows and zucchini.
    list.setCategoryWords(listWords({ "zucchini" }));
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(list.toImportCount(), 3);
    // toImport follows the grid's current descending order, yet each row keeps its row number in
    // its own file: pear is row 1 of a.csv, apple row 2.
    EXPECT_EQ(primaries(list.toImport()),
              (QStringList { "a.csv:pear", "b.zip:fig", "a.csv:apple" }));
    EXPECT_EQ(list.toImport()[0].sourceRow, 1);
    EXPECT_EQ(list.toImport()[2].sourceRow, 2);

    // Removing a reference row leaves the import as it was; a spreadsheet replaces what was read.
    list.remove(0); // zucchini, first in descending order
    EXPECT_EQ(list.toImportCount(), 3);
    list.addRead(listWords({ "kiwi" }), QStringLiteral("c.xls"), true);
    EXPECT_EQ(primaries(list.toImport()), QStringList { "c.xls:kiwi" });
}

TEST_F(BulkFixture, SpreadingAfterChoosingACategoryAndSorting)
{
    setKinds({ 1, 2, 3, 4 });
    ImportList list;
    QStringList read;
    for (int n = 1; n <= 10; ++n)
        read << QStringLiteral("w%1").arg(n, 2, 10, QLatin1Char('0'));
    list.addRead(listWords(read), QStringLiteral("l.csv"), false);
    list.setCategoryWords(listWords({ "a", "b", "c" }));
    list.sortBy(1);
    list.sortBy(1); // descending: the category's words now stand last, the read rows reversed
    // The descending order puts w10 to w01 first, and only those ten read rows are imported.
    const auto result = WordImport::spreadOver(session, L::Kind::Word, list.toImport(), QString());
    ASSERT_TRUE(result.done) << result.problem.toStdString();
    // spread(10, 4) gives category 1 the positions 0, 1 and 8 of that order: w10, w09 and w02, at
    // records 2 to 4.
    EXPECT_EQ(words(1), 1 + 3);
    EXPECT_EQ(words(4), 4 + 2);
    EXPECT_EQ(text(tablePath(1), 2, L::Primary), QStringLiteral("w10"));
    EXPECT_EQ(text(tablePath(1), 4, L::Primary), QStringLiteral("w02"));
    int total = 0;
    for (int i = 1; i <= 4; ++i)
        total += result.added[i];
    // Exactly the 10 read rows are added. The category words a, b and c are not.
    EXPECT_EQ(total, 10);
}

} // namespace
