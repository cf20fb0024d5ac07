/*
 * Compares printing a word drill through WordReport with a minimal QPainter baseline. Both write
 * the same title and English–Spanish rows to A4 PDFs in the work folder, once untimed and then
 * timed over the rounds. The report-to-bare ratio is printed along with the report's size. A
 * failed write in any run makes the result 1.
 */
#include "DrillsBench.h"

#include "BenchSupport.h"

#include "words/ui/WordReport.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTextStream>

namespace bench {

namespace {

// The least printing the same lines costs: one painter on a PDF printer, the title and one line
// of text per pair, a new page when the page is full.
bool barePrint(const QString &path, const QString &title, const QList<QStringList> &rows,
               int points)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QFont font = painter.font();
    font.setPointSize(points);
    painter.setFont(font);
    // The page rectangle is in device pixels at the printer's resolution, the same units as the
    // font metrics and the y position.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int line = painter.fontMetrics().lineSpacing();
    const int half = page.width() / 2;
    int y = line;
    painter.drawText(0, y, title);
    y += 2 * line;
    for (const QStringList &row : rows) {
        // A new page starts when the next line would pass the bottom; y goes back to one line
        // down, and the title is not repeated.
        if (y + line > page.height()) {
            printer.newPage();
            y = line;
        }
        painter.drawText(0, y, row.value(0));
        painter.drawText(half, y, row.value(1));
        y += line;
    }
    // The result rests on end(), which reports whether painting into the PDF completed.
    return painter.end();
}

} // namespace

int runDrillsBench(const DrillsBenchOptions &options, QTextStream &out, QTextStream &err)
{
    WorkFolder work(options.folder, err);
    if (!work.isValid())
        return 2;
    QList<QStringList> rows;
    constexpr int WordCount = int(std::size(SampleWords));
    for (int n = 0; n < options.pairs; ++n) {
        // Words repeat after the 40 samples: the 41st pair (n = 40) is "la manzana" again.
        const SampleWord &w = SampleWords[n % WordCount];
        rows.append({ QString::fromUtf8(w.secondary), QString::fromUtf8(w.primary) });
    }
    const QString title = WordReport::wordListTitle(QStringLiteral("Verbs"), int(rows.size()));
    const WordReport report({ title,
                              { QStringLiteral("English"), QStringLiteral("Spanish") },
                              rows,
                              10,
                              QPageSize::A4 });
    const QString reportPdf = QDir(work.path()).filePath(QStringLiteral("drill.pdf"));
    const QString barePdf = QDir(work.path()).filePath(QStringLiteral("bare.pdf"));

    // The untimed first run writes both files; with && the bare print is skipped when the report
    // already failed.
    bool written = report.printToPdf(reportPdf) && barePrint(barePdf, title, rows, 10);
    const int rounds = std::max(1, options.rounds);
    // &= keeps written false once any timed round fails.
    const double reportMs = bestMs(rounds, [&] { written &= report.printToPdf(reportPdf); });
    const double bareMs = bestMs(rounds, [&] { written &= barePrint(barePdf, title, rows, 10); });
    out << "pairs: " << rows.size() << Qt::endl;
    out << "report_kb: " << QFileInfo(reportPdf).size() / 1024 << Qt::endl;
    out << "report_ms: " << oneDecimal(reportMs) << Qt::endl;
    out << "bare_ms: " << oneDecimal(bareMs) << Qt::endl;
    out << "drills_print_ratio: " << twoDecimals(reportMs / bareMs) << Qt::endl;
    if (!written || QFileInfo(reportPdf).size() == 0) {
        err << "FAILED: a PDF was not written" << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace bench
