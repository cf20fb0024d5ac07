/*
 * Checks the import side of word lists. readCsv turns bytes into records of exactly four fields
 * and returns either every word or a fault with labelled errors. These are ranked so that comma
 * counts are reported before quotes and quotes before blank fields. readSpreadsheet reads .xlsx
 * and .xls workbooks and caps the rows it takes, and readZipList opens a password-protected ZIP
 * and reads a DBF table inside it. A file that cannot be read at all gives Unreadable with a
 * message naming it; in every faulty case here no words come back, and each limit constant is
 * tried at its edge and one step past.
 */
#include "words/WordLists.h"

#include "core/dbf/Table.h"
#include "core/util/ZipArchive.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "words/ListFiles.h"

#include <QFile>

#include <zip.h>

#include <gtest/gtest.h>

using namespace WordLists;

// Readable words and error rows in failure messages.
namespace WordLists {

// gtest finds these PrintTo overloads through argument-dependent lookup because they sit in the
// types' own namespace, so a failed comparison prints each word's four fields between bars instead
// of raw bytes.
void PrintTo(const ListWord &w, std::ostream *out)
{
    *out << '[' << w.primary.toStdString() << '|' << w.secondary.toStdString() << '|'
         << w.alternative.toStdString() << '|' << w.example.toStdString() << ']';
}

// The same for an error row: its label, the error text and the record as written.
void PrintTo(const LineError &e, std::ostream *out)
{
    *out << '[' << e.line.toStdString() << '|' << e.error.toStdString() << '|'
         << e.text.toStdString() << ']';
}

} // namespace WordLists

namespace {

// Alternative and example default to empty, matching a row with only a word and a translation.
ListWord word(const QString &p, const QString &s, const QString &a = {}, const QString &e = {})
{
    return { p, s, a, e };
}

// One parameterised CSV case: input bytes, the expected fault, and the words and error rows the
// read must return; name becomes the gtest case name.
struct CsvCase
{
    const char *name;
    QByteArray bytes;
    Fault fault;
    QList<ListWord> words;
    QList<LineError> errors;
};

class CsvTest : public ::testing::TestWithParam<CsvCase>
{
};

// All cases share the name list.csv, and fault, words and errors are compared in full, so a case
// also fails when something extra is reported.
TEST_P(CsvTest, ReadsWordsOrReportsRecords)
{
    const CsvCase &c = GetParam();
    const ReadResult result = readCsv(c.bytes, QStringLiteral("list.csv"));
    EXPECT_EQ(result.fault, c.fault) << result.message.toStdString();
    EXPECT_EQ(result.words, c.words);
    EXPECT_EQ(result.lineErrors, c.errors);
}

// Byte-order mark FF FE followed by the string's UTF-16 code units, two bytes each, copied as they
// lie in memory.
QByteArray utf16le(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvTest,
    ::testing::Values(
        CsvCase { "four_fields_dash_kept",
                  "dog,perro,-,-\r\ncat,gato,minino,el gato\r\n",
                  Fault::None,
                  { word("dog", "perro", "-", "-"), word("cat", "gato", "minino", "el gato") },
                  {} },
        CsvCase { "blanks_dropped_no_final_line_end",
                  " dog , perro ,a , b",
                  Fault::None,
                  { word("dog", "perro", "a", "b") },
                  {} },
        CsvCase { "quoted_commas_quotes_breaks",
                  "\"one, two\",\"say \"\"hi\"\"\",\"first\r\nsecond\",x\n",
                  Fault::None,
                  { word("one, two", "say \"hi\"", "first\nsecond", "x") },
                  {} },
        CsvCase { "lf_and_cr_line_ends",
                  "a,b,c,d\ne,f,g,h\ri,j,k,l",
                  Fault::None,
                  { word("a", "b", "c", "d"), word("e", "f", "g", "h"), word("i", "j", "k", "l") },
                  {} },
        CsvCase { "utf8_bom",
                  "\xEF\xBB\xBF"
                  "caf\xC3\xA9,x,y,z\r\n",
                  Fault::None,
                  { word(QStringLiteral("café"), "x", "y", "z") },
                  {} },
        CsvCase { "utf16_bom",
                  utf16le(QStringLiteral("日本,にほん,-,-\r\n")),
                  Fault::None,
                  { word(QStringLiteral("日本"), QStringLiteral("にほん"), "-", "-") },
                  {} },
        CsvCase { "windows_1252",
                  "caf\xE9,\x80\x35,-,-\r\n",
                  Fault::None,
                  { word(QStringLiteral("café"), QStringLiteral("€5"), "-", "-") },
                  {} },
        CsvCase { "two_commas",
                  "a,b,c,d\r\na,b,c\r\n",
                  Fault::Commas,
                  {},
                  { { "Line 2", "2 commas", "a,b,c" } } },
        CsvCase { "empty_line",
                  "a,b,c,d\r\n\r\ne,f,g,h\r\n",
                  Fault::Commas,
                  {},
                  { { "Line 2", "0 commas", "" } } },
        CsvCase { "stray_quote",
                  "a,b,c,d\r\na,b\"c,d,e\r\n",
                  Fault::Quotes,
                  {},
                  { { "Line 2", "Contains Quotes", "a,b\"c,d,e" } } },
        CsvCase { "text_after_closing_quote",
                  "\"a\"b,c,d,e\n",
                  Fault::Quotes,
                  {},
                  { { "Line 1", "Contains Quotes", "\"a\"b,c,d,e" } } },
        CsvCase { "unclosed_quote",
                  "a,b,c,d\n\"e,f,g,h\n",
                  Fault::Quotes,
                  {},
                  { { "Line 2", "Contains Quotes", "\"e,f,g,h\n" } } },
        CsvCase { "line_of_a_record_after_a_break",
                  "\"a\nb\",c,d,e\nf,g\n",
                  Fault::Commas,
                  {},
                  { { "Line 3", "1 commas", "f,g" } } },
        CsvCase { "blank_words_and_translations",
                  "dog,perro,-,-\r\n,,,\r\nkiwi,,,\r\n,la pi\xC3\xB1"
                  "a,,\r\n  , x ,a,b\r\n",
                  Fault::Blanks,
                  {},
                  { { "Line 2", "No word or translation", ",,," },
                    { "Line 3", "No translation", "kiwi,,," },
                    { "Line 4", "No word", QStringLiteral(",la piña,,") },
                    { "Line 5", "No word", "  , x ,a,b" } } },
        CsvCase { "quoted_blank_word",
                  "\"\",perro,-,-\n",
                  Fault::Blanks,
                  {},
                  { { "Line 1", "No word", "\"\",perro,-,-" } } },
        CsvCase { "quotes_reported_before_blanks",
                  ",,,\na,b\"c,d,e\n",
                  Fault::Quotes,
                  {},
                  { { "Line 2", "Contains Quotes", "a,b\"c,d,e" } } },
        CsvCase { "counts_reported_before_quotes",
                  "a,b\"c,d,e\na,b\n",
                  Fault::Commas,
                  {},
                  { { "Line 2", "1 commas", "a,b" } } },
        CsvCase { "formula_guards_taken_off",
                  "'=1+2,\"'+x\",'-ito,'@y\r\n'tis,'-,''=z,-\r\n",
                  Fault::None,
                  { word("=1+2", "+x", "-ito", "@y"), word("'tis", "'-", "'=z", "-") },
                  {} },
        CsvCase {
            "longest_record_that_could_be_imported",
            QByteArray(MaxRecordCharacters - 4, 'x') + ",y,,\r\na,b,c,d",
            Fault::None,
            { word(QString(MaxRecordCharacters - 4, u'x'), "y", "", ""), word("a", "b", "c", "d") },
            {} }),
    [](const auto &info) { return std::string(info.param.name); });

// Bytes that are not text, and an empty file, give Unreadable with a message naming the file
// rather than line errors.
TEST(CsvFileTest, BinaryAndEmptyFilesAreRefusedByName)
{
    // The length is given because the literal holds NUL bytes that would otherwise end it.
    const ReadResult binary = readCsv(QByteArray("PK\x03\x04\0\0abc", 9), QStringLiteral("x.csv"));
    EXPECT_EQ(binary.fault, Fault::Unreadable);
    EXPECT_TRUE(binary.message.startsWith(QStringLiteral("x.csv is not a text file")));
    const ReadResult empty = readCsv(QByteArray(), QStringLiteral("e.csv"));
    EXPECT_EQ(empty.fault, Fault::Unreadable);
    EXPECT_TRUE(empty.message.contains(QStringLiteral("e.csv")));
}

TEST(CsvFileTest, ARecordLongerThanAnyImportableIsRefusedNamingItsLine)
{
    // A 10 MB line (plain or in quotation marks), and one just over the limit.
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int line;
    };
    const Case cases[] = {
        { "10 MB line", "a,b,c,d\n" + QByteArray(10 * 1024 * 1024, 'x') + ",b,c,d\n", 2 },
        { "10 MB quoted field", "a,b,c,d\r\n\"" + QByteArray(10 * 1024 * 1024, 'x') + "\",b,c,d",
          2 },
        { "quoted over lines", "\"a\n" + QByteArray(MaxRecordCharacters, 'x') + "\",b,c,d", 1 },
        { "one character over", QByteArray(MaxRecordCharacters - 2, 'x') + ",,,\r\n", 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = readCsv(c.bytes, QStringLiteral("long.csv"));
        EXPECT_EQ(result.fault, Fault::Unreadable);
        EXPECT_TRUE(result.words.isEmpty());
        // The message names the file and the record's first line, and no words come back even
        // though earlier records were fine.
        EXPECT_EQ(result.message,
                  QStringLiteral("long.csv: line %1 is longer than a line of a word list can be "
                                 "(4096 characters). Unable to import")
                      .arg(c.line));
    }
}

TEST(CsvFileTest, ListsPastTheMostWordsOrErrorRowsStopThere)
{
    QByteArray many;
    // Counting to MaxListWords inclusive writes MaxListWords + 1 records, one past the limit.
    for (int i = 0; i <= MaxListWords; ++i)
        many += "a,b,c,d\n";
    const ReadResult tooMany = readCsv(many, QStringLiteral("many.csv"));
    EXPECT_EQ(tooMany.fault, Fault::Unreadable);
    EXPECT_TRUE(tooMany.words.isEmpty());
    EXPECT_TRUE(tooMany.message.startsWith(QStringLiteral("many.csv holds more than 50000 words")))
        << tooMany.message.toStdString();
    // Taking off the last 8-byte record "a,b,c,d\n" leaves exactly MaxListWords, which import in
    // full.
    many.chop(8);
    EXPECT_EQ(readCsv(many, QStringLiteral("many.csv")).words.size(), MaxListWords);

    QByteArray faulty;
    // Three times MaxLineErrors bad records; only the first MaxLineErrors are listed, and since
    // each record is one line the last is labelled Line MaxLineErrors.
    for (int i = 0; i < 3 * MaxLineErrors; ++i)
        faulty += "a,b\n";
    const ReadResult errors = readCsv(faulty, QStringLiteral("faulty.csv"));
    EXPECT_EQ(errors.fault, Fault::Commas);
    ASSERT_EQ(errors.lineErrors.size(), MaxLineErrors);
    EXPECT_EQ(errors.lineErrors.last().line, QStringLiteral("Line %1").arg(MaxLineErrors));
}

TEST(CsvFileTest, ACancelledReadStopsWithoutWords)
{
    ReadControl control;
    // Cancelling before the read begins is enough: the result is Cancelled with no words, not a
    // partial list.
    control.cancel();
    QByteArray list;
    for (int i = 0; i < 1000; ++i)
        list += "a,b,c,d\n";
    const ReadResult result = readCsv(list, QStringLiteral("list.csv"), &control);
    EXPECT_EQ(result.fault, Fault::Cancelled);
    EXPECT_TRUE(result.words.isEmpty());

    ReadControl running;
    EXPECT_EQ(readCsv(list, QStringLiteral("list.csv"), &running).words.size(), 1000);
    // Progress counts records: after 1000 records the uncancelled control reads 1000.
    EXPECT_EQ(running.progress(), 1000);
}

class SpreadsheetTest : public ::testing::Test
{
protected:
    // The .xls reader is set from the build's GLOSSARION_XLS_READER before each test and cleared
    // in the destructor, so no later test inherits it.
    SpreadsheetTest() { setXlsReader({ QStringLiteral(GLOSSARION_XLS_READER) }); }
    ~SpreadsheetTest() override { setXlsReader({}); }
    TempDir dir;
};

// Both formats stop at MaxSpreadsheetRows words, taken in order so the last is the 5000th row's,
// and the other 1000 rows are counted in rowsLeftOut instead of failing the read.
TEST_F(SpreadsheetTest, SixThousandRowsYieldFiveThousandAndTellTheRest)
{
    for (const QString &name : { QStringLiteral("big.xlsx"), QStringLiteral("big.xls") }) {
        const QString path = dir.file(name);
        // The extension picks the writer; only names ending in x take the .xlsx writer.
        name.endsWith(QLatin1String("x"))
            ? ListFiles::writeXlsx(path, ListFiles::numberedRows(6000))
            : ListFiles::writeXls(path, ListFiles::numberedRows(6000));
        const ReadResult result = readSpreadsheet(path);
        ASSERT_TRUE(result.ok()) << result.message.toStdString();
        ASSERT_EQ(result.words.size(), MaxSpreadsheetRows) << name.toStdString();
        EXPECT_EQ(result.words.last(), word("w5000", "t5000"));
        EXPECT_EQ(result.rowsLeftOut, 1000);
    }
}

TEST_F(SpreadsheetTest, CellsNumbersAndTheFirstEmptyColumnA)
{
    // Cells are trimmed and numbers become text, 12 and 2.5 reading as "12" and "2.5"; a word with
    // no translation gets NoTranslation. Reading stops at the first row whose column A is empty,
    // so row 4 and the row after it are left out although row 5 has a word, and both count in
    // rowsLeftOut.
    const ListFiles::Sheet rows = {
        { QStringLiteral(" dog "), QStringLiteral("perro"), QStringLiteral("can"),
          QStringLiteral("el perro") },
        { 12, 2.5, QVariant(), QStringLiteral("x") },
        { QStringLiteral("nothing"), QVariant(), QStringLiteral("alt") },
        { QVariant(), QStringLiteral("left out") },
        { QStringLiteral("also left out") },
    };
    const QList<ListWord> expected
        = { word("dog", "perro", "can", "el perro"), word("12", "2.5", "", "x"),
            word("nothing", NoTranslation, "alt", "") };
    for (const QString &name : { QStringLiteral("a.xlsx"), QStringLiteral("a.xls") }) {
        const QString path = dir.file(name);
        name.endsWith(QLatin1String("x")) ? ListFiles::writeXlsx(path, rows)
                                          : ListFiles::writeXls(path, rows);
        const ReadResult result = readSpreadsheet(path);
        ASSERT_TRUE(result.ok()) << result.message.toStdString();
        EXPECT_EQ(result.words, expected) << name.toStdString();
        EXPECT_EQ(result.rowsLeftOut, 2) << name.toStdString();
    }
}

TEST_F(SpreadsheetTest, InlineStringsSparseCellsAndTheWorkbooksFirstSheet)
{
    // A workbook whose first sheet is not sheet1.xml, with inline strings and cells given only
    // where they are filled.
    const QString path = dir.file(QStringLiteral("inline.xlsx"));
    // The workbook lists "Lista" first though its sheetId is 2 and its part is not sheet1.xml, and
    // its relationship target is an absolute path, so the reader has to follow sheet order and
    // relationships to reach lista.xml rather than take sheet1.xml.
    ZipArchive zip;
    ASSERT_TRUE(zip.create(path));
    zip.addData(QStringLiteral("xl/workbook.xml"),
                R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
  xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
  <sheets><sheet name="Lista" sheetId="2" r:id="rId7"/><sheet name="Other" sheetId="1" r:id="rId1"/></sheets>
</workbook>)");
    zip.addData(
        QStringLiteral("xl/_rels/workbook.xml.rels"),
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
  <Relationship Id="rId1" Target="worksheets/sheet1.xml"/>
  <Relationship Id="rId7" Target="/xl/worksheets/lista.xml"/>
</Relationships>)");
    zip.addData(
        QStringLiteral("xl/worksheets/sheet1.xml"),
        R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>wrong</t></is></c></row></sheetData></worksheet>)");
    // Row 1 joins rich-text runs into "casa", leaves out the phonetic rPh text, trims the
    // preserved trailing space and reads the missing C1 as an empty alternative; row 2 decodes a
    // character reference, an entity and CDATA, and its number 1.0 reads as "1".
    zip.addData(QStringLiteral("xl/worksheets/lista.xml"),
                R"(<worksheet><sheetData>
  <row r="1"><c r="A1" t="inlineStr"><is><r><t>ca</t></r><r><t>sa</t></r></is></c>
             <c r="B1" t="inlineStr"><is><t>house</t><rPh sb="0" eb="1"><t>ha</t></rPh></is></c>
             <c r="D1" t="inlineStr"><is><t xml:space="preserve">la casa </t></is></c></row>
  <row r="2"><c r="A2" t="inlineStr"><is><t>&#xFA;no &amp; <![CDATA[<1>]]></t></is></c><c r="B2"><v>1.0</v></c></row>
</sheetData></worksheet>)");
    ASSERT_TRUE(zip.close());
    const ReadResult result = readSpreadsheet(path);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.words,
              (QList<ListWord> { word("casa", "house", "", "la casa"), word("úno & <1>", "1") }));
}

// A workbook of these parts, each added when not empty.
void writeWorkbook(const QString &path, const QByteArray &sharedStrings, const QByteArray &sheet)
{
    ZipArchive zip;
    ASSERT_TRUE(zip.create(path));
    // Only sharedStrings.xml and sheet1.xml are written, with no workbook.xml or relationships, so
    // tests using this helper rely on the reader finding sheet1.xml directly. An ASSERT failing
    // here ends only this helper, not the calling test.
    if (!sharedStrings.isEmpty()) {
        ASSERT_TRUE(zip.addData(QStringLiteral("xl/sharedStrings.xml"), sharedStrings));
    }
    ASSERT_TRUE(zip.addData(QStringLiteral("xl/worksheets/sheet1.xml"), sheet));
    ASSERT_TRUE(zip.close());
}

TEST_F(SpreadsheetTest, PartsUnpackingPastTheLimitOrRowsPastAnySheetAreRefused)
{
    // One byte more than MaxZipListBytes of spaces, which XML allows between elements and inside
    // text, so each part stays well-formed and only its unpacked size can cause the refusal.
    const QByteArray past(MaxZipListBytes + 1, ' ');
    const QByteArray firstRow
        = R"(<row r="1"><c t="s"><v>0</v></c><c t="inlineStr"><is><t>b</t></is></c></row>)";
    struct Case
    {
        const char *name;
        QByteArray strings;
        QByteArray sheet;
    };
    // The oversized bytes go in turn into the shared strings between items, into the sheet after
    // the first row, and into one string's text; far.xlsx instead has a row numbered past what any
    // sheet can hold.
    const Case cases[] = {
        { "strings.xlsx", "<sst><si><t>a</t></si>" + past + "</sst>",
          "<worksheet><sheetData>" + firstRow + "</sheetData></worksheet>" },
        { "sheet.xlsx", "<sst><si><t>a</t></si></sst>",
          "<worksheet><sheetData>" + firstRow + past + "</sheetData></worksheet>" },
        { "text.xlsx", "<sst><si><t>a" + past + "</t></si></sst>",
          "<worksheet><sheetData>" + firstRow + "</sheetData></worksheet>" },
        { "far.xlsx", "<sst><si><t>a</t></si></sst>",
          "<worksheet><sheetData>" + firstRow
              + R"(<row r="99999999"><c><v>1</v></c></row></sheetData></worksheet>)" },
    };
    for (const Case &c : cases) {
        const QString path = dir.file(QString::fromLatin1(c.name));
        writeWorkbook(path, c.strings, c.sheet);
        const ReadResult result = readSpreadsheet(path);
        EXPECT_EQ(result.fault, Fault::Unreadable) << c.name;
        // Each case gets the same message, naming the file but not the reason.
        EXPECT_EQ(result.message,
                  QString::fromLatin1(c.name)
                      + " is not a spreadsheet that can be read. Unable to import")
            << c.name;
    }
}

TEST_F(SpreadsheetTest, SharedStringsAreLookedUpForTheRowsReadAndCountedForTheRest)
{
    // Strings: 0 "dog", 1 blank, 2 "x", 3 longer than any row, 4 "perro" in two runs.
    const QByteArray strings = "<sst><si><t>dog</t></si><si><t xml:space=\"preserve\">  </t></si>"
                               "<si><t>x</t></si><si><t>"
        + QByteArray(MaxRecordCharacters + 5, 'w')
        + "</t></si><si><r><t>pe</t></r><r><t>rro</t></r></si></sst>";
    // Rows 1 and 2 are read; B2 points at string 99, which doesn't exist, and reads as an empty
    // translation, giving NoTranslation. Row 3 is missing, so reading stops there, and of the
    // later rows only 6001 (C) and 8000 (D) hold a filled cell in columns A to D, giving 2 left
    // out; a blank string, an empty inline string and a column E cell do not count.
    const QByteArray rows
        = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>4</v></c></row>)"
          R"(<row r="2"><c r="A2" t="s"><v>4</v></c><c r="B2" t="s"><v>99</v></c></row>)"
          // Not read: blank, filled, empty, past column D, filled.
          R"(<row r="6000"><c r="B6000" t="s"><v>1</v></c></row>)"
          R"(<row r="6001"><c r="C6001" t="s"><v>2</v></c></row>)"
          R"(<row r="6002"><c r="A6002" t="inlineStr"><is><t></t></is></c></row>)"
          R"(<row r="7000"><c r="E7000"><v>1</v></c></row>)"
          R"(<row r="8000"><c r="D8000"><v>1</v></c></row>)";
    const QString path = dir.file(QStringLiteral("shared.xlsx"));
    writeWorkbook(path, strings, "<worksheet><sheetData>" + rows + "</sheetData></worksheet>");
    // The overlong string 3 sits in the table, but no row read uses it, so this read succeeds.
    const ReadResult result = readSpreadsheet(path);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.words,
              (QList<ListWord> { word("dog", "perro"), word("perro", NoTranslation) }));
    EXPECT_EQ(result.rowsLeftOut, 2);

    // A row that is read with the overlong string is refused as too long.
    const QString overlong = dir.file(QStringLiteral("overlong.xlsx"));
    // Row 3 comes last in the XML yet is placed by its number, so it joins the rows read; its
    // record runs past MaxRecordCharacters and the whole read is refused naming row 3.
    writeWorkbook(
        overlong, strings,
        "<worksheet><sheetData>" + rows
            + R"(<row r="3"><c r="A3" t="s"><v>0</v></c><c r="B3" t="s"><v>3</v></c></row>)"
              "</sheetData></worksheet>");
    const ReadResult refused = readSpreadsheet(overlong);
    EXPECT_EQ(refused.fault, Fault::Unreadable);
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("overlong.xlsx: row 3 is longer")))
        << refused.message.toStdString();
}

TEST_F(SpreadsheetTest, OtherFilesAreRefusedByName)
{
    const QString path = dir.file(QStringLiteral("notes.xls"));
    // CSV text under an .xls name is refused by its content despite its ending; a ZIP without
    // workbook parts is refused too.
    TestFiles::write(path, "dog,perro,-,-\r\n");
    const ReadResult text = readSpreadsheet(path);
    EXPECT_EQ(text.fault, Fault::Unreadable);
    EXPECT_TRUE(text.message.startsWith(QStringLiteral("notes.xls")));

    const QString zipPath = dir.file(QStringLiteral("other.xlsx"));
    ZipArchive zip;
    ASSERT_TRUE(zip.create(zipPath));
    zip.addData(QStringLiteral("readme.txt"), "hello");
    ASSERT_TRUE(zip.close());
    EXPECT_EQ(readSpreadsheet(zipPath).fault, Fault::Unreadable);
}

class ZipListTest : public ::testing::Test
{
protected:
    // A ZIP list holding `entry`: a plain table of four W fields with the given words.
    QString makeList(const QString &name, const QString &entry, const QString &password,
                     const QList<ListWord> &words)
    {
        const QString table = dir.file(QStringLiteral("t.dbf"));
        {
            // The braces end the Table's life before its file is copied into the archive.
            dbf::Table t = dbf::Table::create(table,
                                              { { QStringLiteral("Primary"), 'W', 100 },
                                                { QStringLiteral("secondary"), 'W', 100 },
                                                { QStringLiteral("Alt"), 'W', 100 },
                                                { QStringLiteral("Explain"), 'W', 100 } });
            for (const ListWord &w : words) {
                // Each record is started with appendStart, its four fields assigned by 1-based
                // index, then stored with append.
                t.appendStart();
                t.field(1).assign(w.primary);
                t.field(2).assign(w.secondary);
                t.field(3).assign(w.alternative);
                t.field(4).assign(w.example);
                t.append();
            }
        }
        const QString path = dir.file(name);
        ZipArchive zip;
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(zip.create(path, password));
        // A readme.txt entry comes first, so the reader has to pass over entries that are not
        // tables.
        EXPECT_TRUE(zip.addData(QStringLiteral("readme.txt"), "a list"));
        EXPECT_TRUE(zip.addFile(entry, table));
        EXPECT_TRUE(zip.close());
        return path;
    }

    TempDir dir;
    // Password for every list unless a case passes another.
    const QString password = QStringLiteral("list secret");
};

TEST_F(ZipListTest, ReadsTheFirstTableWithThePassword)
{
    const QList<ListWord> words
        = { word("dog", "perro", "-", QString(50, u'x')), word("cat", "gato") };
    const QString path
        = makeList(QStringLiteral("l.zip"), QStringLiteral("Words.DBF"), password, words);
    const ReadResult result = readZipList(path, password);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.words, words);
}

TEST_F(ZipListTest, RecordsWithoutAWordOrTranslationAreReportedAndNothingIsRead)
{
    // A translation of one space counts as blank. Errors are labelled Record N, and their text
    // joins the four fields with commas as stored, so "kiwi, ,," keeps the space.
    const QString path = makeList(
        QStringLiteral("blank.zip"), QStringLiteral("w.dbf"), password,
        { word("dog", "perro"), word("", "", "-", "-"), word("kiwi", " "), word("", "la piña") });
    const ReadResult result = readZipList(path, password);
    EXPECT_EQ(result.fault, Fault::Blanks);
    EXPECT_TRUE(result.words.isEmpty());
    const QList<LineError> expected {
        { "Record 2", "No word or translation", ",,-,-" },
        { "Record 3", "No translation", "kiwi, ,," },
        { "Record 4", "No word", QStringLiteral(",la piña,,") },
    };
    EXPECT_EQ(result.lineErrors, expected);
}

TEST_F(ZipListTest, WhatIsNoListIsRefused)
{
    // Five ways a file is no list: the wrong password, no .dbf entry, an entry named with "../",
    // an entry that unpacks past MaxZipListBytes, and a file that is not a ZIP at all; each gives
    // the same invalidZipListMessage.
    const QList<ListWord> words = { word("dog", "perro") };
    const QString good
        = makeList(QStringLiteral("good.zip"), QStringLiteral("w.dbf"), password, words);
    const QString noTable
        = makeList(QStringLiteral("none.zip"), QStringLiteral("w.txt"), password, words);
    // Our own writer refuses such names; libzip writes them.
    const QString unsafe = dir.file(QStringLiteral("unsafe.zip"));
    {
        int error = 0;
        zip_t *zip = zip_open(QFile::encodeName(unsafe).constData(), ZIP_CREATE, &error);
        ASSERT_NE(zip, nullptr);
        const QByteArray table = TestFiles::read(good); // any bytes serve: the name is refused
        // A last argument of 0 tells libzip not to free the buffer, so table has to stay alive
        // until zip_close, which it does by living in this block.
        zip_source_t *source
            = zip_source_buffer(zip, table.constData(), zip_uint64_t(table.size()), 0);
        // zip_file_add returns the new entry's index, negative on failure.
        ASSERT_GE(zip_file_add(zip, "../w.dbf", source, 0), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    const QString huge = dir.file(QStringLiteral("huge.zip"));
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.create(huge, password));
        // Spaces under a .dbf name, one byte past MaxZipListBytes.
        ASSERT_TRUE(zip.addData(QStringLiteral("w.dbf"), QByteArray(MaxZipListBytes + 1, ' ')));
        ASSERT_TRUE(zip.close());
    }
    const QString notZip = dir.file(QStringLiteral("text.zip"));
    TestFiles::write(notZip, "dog,perro,-,-");
    for (const auto &[path, pw] :
         { std::pair { good, QStringLiteral("wrong password") }, std::pair { noTable, password },
           std::pair { unsafe, password }, std::pair { huge, password },
           std::pair { notZip, password } }) {
        const ReadResult result = readZipList(path, pw);
        EXPECT_EQ(result.fault, Fault::Unreadable) << path.toStdString();
        EXPECT_EQ(result.message, invalidZipListMessage()) << path.toStdString();
    }
}

} // namespace
