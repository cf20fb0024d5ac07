/*
 * Prints WordReport content through the scripted print preview into PDF files and checks the
 * result with the PdfFiles text, size and page readers. Content is a title, column headings, rows,
 * a point size and a page size. The tests cover the title and headings repeated on every page, row
 * order across pages, paper dimensions, font size against page count, non-Latin text and text
 * without ligatures. They also cover empty lists and the outcomes when nothing is printed.
 */
#include "words/ui/WordReport.h"

#include "core/session/ScriptedDialogs.h"
#include "support/PdfFiles.h"
#include "support/TempDir.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Builds rows of two cells numbered with three digits, e.g. n = 7 gives "word007" and
// "palabra007".
QList<QStringList> numberedRows(int count)
{
    QList<QStringList> rows;
    for (int n = 1; n <= count; ++n)
        rows << QStringList { QStringLiteral("word%1").arg(n, 3, 10, QLatin1Char('0')),
                              QStringLiteral("palabra%1").arg(n, 3, 10, QLatin1Char('0')) };
    return rows;
}

// The title counts only filled rows, so a list of blank rows is titled with 0 words.
WordReport::Content wordList(const QList<QStringList> &rows, int points = 10,
                             QPageSize::PageSizeId paper = QPageSize::Letter)
{
    return { WordReport::wordListTitle(QStringLiteral("Food"), WordReport::filledRowCount(rows)),
             { QStringLiteral("English"), QStringLiteral("Spanish") },
             rows,
             points,
             paper };
}

// Prints the report through the scripted print preview into `name` in `dir`.
QString printed(const TempDir &dir, const QString &name, const WordReport &report)
{
    ScriptedDialogs dialogs;
    const QString path = dir.file(name);
    dialogs.printAnswers.enqueue(path);
    // Queuing the path before the preview is what lets it print; without a queued answer the
    // outcome is Closed, as the last test shows.
    EXPECT_EQ(dialogs.printPreview(QStringLiteral("Print Words"), report), PrintOutcome::Printed);
    return path;
}

// The lines of the printed text that hold something, blanks squeezed.
QStringList lines(const QString &text)
{
    QStringList out;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // simplified() collapses runs of whitespace, so cells set apart by column spacing compare
        // as text joined by single spaces.
        line = line.simplified();
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

TEST(WordReportTest, TitleAndHeadingsOpenEveryPageAndTheRowsFollowInOrder)
{
    TempDir dir;
    const QList<QStringList> rows = numberedRows(120);
    const QString pdf = printed(dir, QStringLiteral("list.pdf"), WordReport(wordList(rows)));
    const PdfFiles::Info info = PdfFiles::info(pdf);
    // 120 rows at 10 points on Letter must fill at least two pages for the per-page checks to mean
    // anything.
    ASSERT_GE(info.pages, 2);

    QStringList printedRows;
    for (int page = 1; page <= info.pages; ++page) {
        const QStringList text = lines(PdfFiles::text(pdf, page));
        ASSERT_GE(text.size(), 3) << "page " << page;
        EXPECT_EQ(text[0], QStringLiteral("Glossarion - Food - 120 Words"))
            << "page " << page; // pdftotext squeezes the two blanks
        EXPECT_EQ(text[1], QStringLiteral("English Spanish")) << "page " << page;
        // Only lines starting with "word" are rows; other lines, such as the trailing "1" seen in
        // the other tests, are skipped.
        for (const QString &line : text.mid(2))
            if (line.startsWith(QStringLiteral("word")))
                printedRows << line;
    }
    QStringList expected;
    for (const QStringList &row : rows)
        expected << row.join(QLatin1Char(' '));
    // The expected rows are joined with single spaces to match the squeezed lines, and kept in the
    // rows' order.
    EXPECT_EQ(printedRows, expected);
}

TEST(WordReportTest, PaperAndFontSizeShapeThePages)
{
    TempDir dir;
    const QList<QStringList> rows = numberedRows(150);
    const PdfFiles::Info letter8 = PdfFiles::info(
        printed(dir, QStringLiteral("l8.pdf"), WordReport(wordList(rows, 8, QPageSize::Letter))));
    const PdfFiles::Info a4 = PdfFiles::info(
        printed(dir, QStringLiteral("a4.pdf"), WordReport(wordList(rows, 8, QPageSize::A4))));
    const PdfFiles::Info letter14 = PdfFiles::info(
        printed(dir, QStringLiteral("l14.pdf"), WordReport(wordList(rows, 14, QPageSize::Letter))));

    EXPECT_NEAR(letter8.widthPts, 612, 1);
    EXPECT_NEAR(letter8.heightPts, 792, 1);
    EXPECT_NEAR(a4.widthPts, 595.3, 1);
    EXPECT_NEAR(a4.heightPts, 841.9, 1);
    ASSERT_GT(letter8.pages, 0);
    // With the same 150 rows, 14-point text fits fewer rows on a page than 8-point text, so it
    // needs more pages.
    EXPECT_GT(letter14.pages, letter8.pages);
    // Paper index 1 maps to A4; 0 and any other index, such as 7, map to Letter.
    EXPECT_EQ(WordReport::paperAt(1), QPageSize::A4);
    EXPECT_EQ(WordReport::paperAt(0), QPageSize::Letter);
    EXPECT_EQ(WordReport::paperAt(7), QPageSize::Letter);
}

TEST(WordReportTest, GreekChineseAndNotesPrintInTheirColumns)
{
    TempDir dir;
    const QList<QStringList> rows {
        { QStringLiteral("water"), QStringLiteral("νερό"), QStringLiteral("a note") },
        { QStringLiteral("tea"), QStringLiteral("茶"), QString() },
        { QString(), QString(), QString() }, // an empty grid row prints nothing
    };
    // The all-empty third row is not counted.
    const int count = WordReport::filledRowCount(rows);
    EXPECT_EQ(count, 2);
    const QString pdf = printed(
        dir, QStringLiteral("np.pdf"),
        WordReport({ WordReport::notepadTitle(count),
                     { QStringLiteral("English"), QStringLiteral("Greek"), QStringLiteral("Note") },
                     rows,
                     12,
                     QPageSize::A4 }));
    const QStringList text = lines(PdfFiles::text(pdf));
    // The empty note leaves "tea 茶" with nothing after it, and the empty row adds no line.
    EXPECT_EQ(
        text,
        (QStringList { QStringLiteral("Glossarion Notepad - 2 Words"),
                       QStringLiteral("English Greek Note"), QStringLiteral("water νερό a note"),
                       QStringLiteral("tea 茶"), QStringLiteral("1") }));
}

TEST(WordReportTest, WordsCopiedFromThePdfAreTheWordsWithoutLigatures)
{
    TempDir dir;
    const QList<QStringList> rows {
        { QStringLiteral("coffee"), QStringLiteral("el café") },
        { QStringLiteral("office"), QStringLiteral("la oficina") },
        { QStringLiteral("fifty flights"), QStringLiteral("cincuenta vuelos") },
    };
    for (const int points : { 10, 16 }) {
        const QString pdf = printed(dir, QStringLiteral("lig%1.pdf").arg(points),
                                    WordReport(wordList(rows, points)));
        const QStringList text = lines(PdfFiles::text(pdf));
        // mid(2, 3) skips the title and heading lines.
        EXPECT_EQ(
            text.mid(2, 3),
            (QStringList { QStringLiteral("coffee el café"), QStringLiteral("office la oficina"),
                           QStringLiteral("fifty flights cincuenta vuelos") }))
            << text.join('|').toStdString();
        // U+FB00 to U+FB03 are the ff, fi, fl and ffi ligature characters, and none of them may
        // appear in the extracted text.
        for (const QChar ligature : { QChar(0xFB00), QChar(0xFB01), QChar(0xFB02), QChar(0xFB03) })
            EXPECT_FALSE(text.join(' ').contains(ligature)) << points;
    }
}

TEST(WordReportTest, AnEmptyListPrintsItsHeadingsAndNoWords)
{
    TempDir dir;
    const QList<QStringList> rows { { QString(), QString() } };
    const QString pdf = printed(dir, QStringLiteral("empty.pdf"), WordReport(wordList(rows)));
    // A single blank row still produces one page holding the title and headings.
    EXPECT_EQ(PdfFiles::info(pdf).pages, 1);
    EXPECT_EQ(lines(PdfFiles::text(pdf)),
              (QStringList { QStringLiteral("Glossarion - Food - 0 Words"),
                             QStringLiteral("English Spanish"), QStringLiteral("1") }));
}

TEST(WordReportTest, ScriptedPreviewWithoutAPrinterOrClosedPrintsNothing)
{
    TempDir dir;
    const WordReport report(wordList(numberedRows(3)));
    ScriptedDialogs dialogs;
    // With no queued answer, the preview closes without printing.
    EXPECT_EQ(dialogs.printPreview(QStringLiteral("Print Words"), report), PrintOutcome::Closed);
    dialogs.printerAvailable = false;
    // Even with an answer queued, a missing printer gives NoPrinter and writes no file.
    dialogs.printAnswers.enqueue(dir.file(QStringLiteral("never.pdf")));
    EXPECT_EQ(dialogs.printPreview(QStringLiteral("Print Words"), report), PrintOutcome::NoPrinter);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("never.pdf"))));
    // Both calls are recorded as shown dialogs, the first of kind "print".
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("print"));
}

} // namespace
