/*
 * Checks the export side of word lists against the import side. csvText builds CSV text, quoting
 * either where needed or always. writeCsv and writeXlsx write files that WordLists::readCsv and
 * readXlsx must turn back into the same words. csvFileName and xlsxFileName settle the file
 * ending, and sheetName turns any drill name into a name a workbook accepts. Writers return an
 * empty string on success and a message naming the file on failure. Each file test works in its
 * own TempDir, and filesIn shows that nothing is left beside the target.
 */
#include "words/WordListExport.h"
#include "words/WordLists.h"

#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace E = WordListExport;
using WordLists::ListWord;

namespace {

// Every plain file in the folder, hidden ones included and the . and .. entries left out, so a
// temporary file left behind by a writer makes the comparisons below fail.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(WordListExportTest, CsvFieldsAreQuotedOnlyWhereTheyWouldShiftColumns)
{
    // One field with its expected bytes under each quoting mode; the field sits between "a" and
    // "z" so a missing quote or stray comma would also move those neighbours.
    struct Case
    {
        QString field;
        QByteArray whenNeeded;
        QByteArray always;
    };
    // By need, a field is quoted when it holds a comma, quote, CR, LF or a space at either end,
    // and inner quotes are doubled: say "hi" becomes "say ""hi""". Non-ASCII text is written as
    // UTF-8 and needs no quotes. A leading =, +, @ or - gets an apostrophe unless the field is a
    // lone "-" or a signed number, so "-5" stays but "-2+3" is guarded. A leading apostrophe gains
    // another only when a guarded character follows it, so "'=x" does and "'tis" does not.
    const QList<Case> cases {
        { QStringLiteral("plain"), "plain", "\"plain\"" },
        { QStringLiteral("niño"), "ni\xc3\xb1o", "\"ni\xc3\xb1o\"" },
        { QStringLiteral("one, two"), "\"one, two\"", "\"one, two\"" },
        { QStringLiteral("say \"hi\""), "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\"" },
        { QStringLiteral("two\r\nlines"), "\"two\r\nlines\"", "\"two\r\nlines\"" },
        { QStringLiteral("line\nbreak"), "\"line\nbreak\"", "\"line\nbreak\"" },
        { QStringLiteral(" padded "), "\" padded \"", "\" padded \"" },
        { QString(), "", "\"\"" },
        // What a spreadsheet would run as a formula is written behind an apostrophe.
        { QStringLiteral("=1+2"), "'=1+2", "\"'=1+2\"" },
        { QStringLiteral("+cmd|' /C calc'!A0"), "'+cmd|' /C calc'!A0", "\"'+cmd|' /C calc'!A0\"" },
        { QStringLiteral("@SUM(A1:A9)"), "'@SUM(A1:A9)", "\"'@SUM(A1:A9)\"" },
        { QStringLiteral("-ito"), "'-ito", "\"'-ito\"" },
        { QStringLiteral("-2+3"), "'-2+3", "\"'-2+3\"" },
        { QStringLiteral("=HYPERLINK(\"x\",1)"), "\"'=HYPERLINK(\"\"x\"\",1)\"",
          "\"'=HYPERLINK(\"\"x\"\",1)\"" },
        { QStringLiteral("'=x"), "''=x", "\"''=x\"" },
        // The "-" of no alternative, numbers and an apostrophe before anything else stay.
        { QStringLiteral("-"), "-", "\"-\"" },
        { QStringLiteral("-5"), "-5", "\"-5\"" },
        { QStringLiteral("+3.25"), "+3.25", "\"+3.25\"" },
        { QStringLiteral("'tis"), "'tis", "\"'tis\"" },
        { QStringLiteral("a=b"), "a=b", "\"a=b\"" },
    };
    for (const Case &c : cases) {
        const QList<QStringList> rows { { QStringLiteral("a"), c.field, QStringLiteral("z") } };
        EXPECT_EQ(E::csvText(rows), "a," + c.whenNeeded + ",z\r\n") << c.field.toStdString();
        EXPECT_EQ(E::csvText(rows, E::Quoting::Always), "\"a\"," + c.always + ",\"z\"\r\n")
            << c.field.toStdString();
    }
}

TEST(WordListExportTest, CsvOfAwkwardWordsReadsBackAsTheSameWords)
{
    // Every column gets commas, doubled quotes, a line break, non-Latin text and formula-like or
    // apostrophe-led values such as "''-y" and "'-5", so reading must take off exactly the
    // apostrophes writing put on.
    const QList<ListWord> words {
        { QStringLiteral("hello, friend"), QStringLiteral("hola, amigo"), QString(), QString() },
        { QStringLiteral("the \"big\" one"), QStringLiteral("el grande"), QStringLiteral("x"),
          QStringLiteral("two\nlines") },
        { QStringLiteral("child"), QStringLiteral("niño"), QString(), QStringLiteral("ñ") },
        { QStringLiteral("water"), QStringLiteral("νερό"), QString(), QStringLiteral("水") },
        { QStringLiteral("=1+2"), QStringLiteral("+cmd|' /C calc'!A0"), QStringLiteral("-"),
          QStringLiteral("@SUM(A1)") },
        { QStringLiteral("-ito"), QStringLiteral("'=x"), QStringLiteral("''-y"),
          QStringLiteral("-5") },
        { QStringLiteral("'tis"), QStringLiteral("'-"), QStringLiteral("'-5"),
          QStringLiteral("-") },
    };
    QList<QStringList> rows;
    for (const ListWord &w : words)
        rows << QStringList { w.primary, w.secondary, w.alternative, w.example };
    TempDir dir;
    const QString path = dir.file(QStringLiteral("words.csv"));
    ASSERT_EQ(E::writeCsv(path, rows), QString());
    // readCsv takes the file's bytes and a file name for its messages.
    const WordLists::ReadResult read
        = WordLists::readCsv(TestFiles::read(path), QStringLiteral("words.csv"));
    ASSERT_TRUE(read.ok()) << read.message.toStdString();
    // All four fields of every word must match, in order.
    EXPECT_EQ(read.words, words);
}

TEST(WordListExportTest, OnlyTrailingCsvEndingsOfTheFileNameAreStripped)
{
    // Pairs of chosen and written path: trailing .csv endings, repeated or in capitals, collapse
    // into one lowercase .csv, while .csv in a folder name or before another ending is kept and
    // .csv is appended after the whole name.
    const QList<QPair<QString, QString>> cases {
        { QStringLiteral("/d/words"), QStringLiteral("/d/words.csv") },
        { QStringLiteral("/d/words.csv"), QStringLiteral("/d/words.csv") },
        { QStringLiteral("/d/words.csv.csv"), QStringLiteral("/d/words.csv") },
        { QStringLiteral("/d/words.CSV"), QStringLiteral("/d/words.csv") },
        { QStringLiteral("/d/my.csv.lists/words"), QStringLiteral("/d/my.csv.lists/words.csv") },
        { QStringLiteral("/d/lists.csv/words.csv"), QStringLiteral("/d/lists.csv/words.csv") },
        { QStringLiteral("/d/a.csv.txt"), QStringLiteral("/d/a.csv.txt.csv") },
    };
    for (const auto &[chosen, written] : cases)
        EXPECT_EQ(E::csvFileName(chosen), written) << chosen.toStdString();

    // xlsx endings follow other rules: .xls is replaced by .xlsx, and an existing .XLSX keeps its
    // capitals instead of being lowered.
    EXPECT_EQ(E::xlsxFileName(QStringLiteral("/d/w")), QStringLiteral("/d/w.xlsx"));
    EXPECT_EQ(E::xlsxFileName(QStringLiteral("/d/w.xls")), QStringLiteral("/d/w.xlsx"));
    EXPECT_EQ(E::xlsxFileName(QStringLiteral("/d/w.XLSX")), QStringLiteral("/d/w.XLSX"));
}

TEST(WordListExportTest, ExportsIntoAFolderThatCannotBeWrittenFailAndLeaveNothing)
{
    TempDir dir;
    // A plain file stands where the folder should be: no one can write beneath it.
    TestFiles::write(dir.file(QStringLiteral("notafolder")), "x");
    const QList<QStringList> rows { { QStringLiteral("a"), QStringLiteral("b") } };
    // Both targets lie beneath a plain file, so opening them fails whatever the folder's
    // permissions.
    const QString csv = dir.file(QStringLiteral("notafolder/words.csv"));
    const QString xlsx = dir.file(QStringLiteral("notafolder/words.xlsx"));
    EXPECT_TRUE(E::writeCsv(csv, rows).contains(QStringLiteral("words.csv")));
    EXPECT_TRUE(E::writeXlsx(xlsx, rows).contains(QStringLiteral("words.xlsx")));
    EXPECT_EQ(filesIn(dir.path()), QStringList { QStringLiteral("notafolder") });
}

TEST(WordListExportTest, XlsxHoldsEveryRowAsTextAndReadsBackAsTheSameWords)
{
    // "12" checks that a number-like word is kept as text, and the empty third cell comes back as
    // an empty alternative.
    const QList<QStringList> rows {
        { QStringLiteral("water"), QStringLiteral("νερό"), QStringLiteral("note, with comma") },
        { QStringLiteral("tea"), QStringLiteral("茶"), QString() },
        { QStringLiteral("12"), QStringLiteral("niño \"quoted\""), QStringLiteral("ñ") },
    };
    TempDir dir;
    const QString path = dir.file(QStringLiteral("words.xlsx"));
    ASSERT_EQ(E::writeXlsx(path, rows), QString());
    const WordLists::ReadResult read = WordLists::readXlsx(path);
    ASSERT_TRUE(read.ok()) << read.message.toStdString();
    // Three cells fill word, translation and alternative; the example stays empty.
    QList<ListWord> expected;
    for (const QStringList &r : rows)
        expected << ListWord { r[0], r[1], r[2], QString() };
    EXPECT_EQ(read.words, expected);
    EXPECT_EQ(filesIn(dir.path()), QStringList { QStringLiteral("words.xlsx") });
}

TEST(WordListExportTest, AnyDrillNameGivesASheetNameTheWorkbookTakes)
{
    struct Case
    {
        QString name;
        QString sheet;
    };
    const QList<Case> cases {
        { "Verbs: past", "Verbs past" },
        { "Q?", "Q" },
        { "[x]", "x" },
        { "'quoted'", "quoted" },
        { "a*b/c\\d", "a b c d" },
        { "' [?] '", "Words" },
        { "", "Words" },
        { "tab\there", "tab here" },
        { QString(40, QLatin1Char('n')), QString(31, QLatin1Char('n')) },
        { QString(30, QLatin1Char('n')) + "'x", QString(30, QLatin1Char('n')) },
        // 31 characters, each a surrogate pair, never cut in half.
        { QString::fromUtf8("\xF0\x9F\x98\x80").repeated(33),
          QString::fromUtf8("\xF0\x9F\x98\x80").repeated(31) },
        { QString::fromUtf8("Глаголы: прошлое"), QString::fromUtf8("Глаголы прошлое") },
    };
    TempDir dir;
    const QString path = dir.file(QStringLiteral("drill.xlsx"));
    for (const Case &c : cases) {
        // Each name is checked twice: sheetName's result directly, and a workbook written with
        // that drill name must still read back with its first word intact.
        EXPECT_EQ(E::sheetName(c.name), c.sheet) << c.name.toStdString();
        EXPECT_EQ(E::writeXlsx(path, { { "ir", "fue" } }, c.name), QString())
            << c.name.toStdString();
        const WordLists::ReadResult read = WordLists::readXlsx(path);
        ASSERT_TRUE(read.ok()) << c.name.toStdString();
        EXPECT_EQ(read.words.value(0).primary, "ir");
    }
}

TEST(WordListExportTest, AFailedXlsxExportKeepsTheEarlierFile)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("words.xlsx"));
    ASSERT_EQ(E::writeXlsx(path, { { QStringLiteral("old"), QStringLiteral("viejo") } }),
              QString());
    // The earlier export's bytes, to compare after the failed attempt.
    const QByteArray before = TestFiles::read(path);
    // A cell longer than a spreadsheet cell may be makes the library refuse the workbook.
    const QString error
        = E::writeXlsx(path, { { QStringLiteral("new"), QString(40000, QLatin1Char('x')) } });
    EXPECT_TRUE(error.contains(QStringLiteral("words.xlsx"))) << error.toStdString();
    // The earlier file survives byte for byte, and no partial or temporary file is left next to
    // it.
    EXPECT_EQ(TestFiles::read(path), before);
    EXPECT_EQ(filesIn(dir.path()), QStringList { QStringLiteral("words.xlsx") });
}

} // namespace
