/*
 * Generates a sample word list, writes it as CSV, as .xlsx and as a category table in a work
 * folder, and times three pairs of operations: a list reader or the import, each against a
 * baseline doing only the least part of the same work. sampleRows feeds csvBytes and writeXlsx,
 * and the readers' results are compared with those rows. The same rows fill a pristine table that
 * each import round starts from, while copyFlushed supplies that round's baseline. Times and
 * ratios go to `out`, and mismatches go to `err`.
 */
#include "ImportBench.h"

#include "BenchSupport.h"

#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "core/util/ZipArchive.h"
#include "words/CategoryLayout.h"
#include "words/WordImport.h"
#include "words/WordLists.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

namespace {

namespace L = CategoryLayout;

QList<WordLists::ListWord> sampleRows(int count)
{
    // Each row takes sample n modulo the sample count and appends the 1-based row number to its
    // first two fields, so rows that reuse a sample word still differ. Rows at n = 0, 10, 20 (rows
    // 1, 11, 21) get the comma example.
    QList<WordLists::ListWord> rows;
    constexpr int samples = int(std::size(SampleWords));
    for (int n = 0; n < count; ++n) {
        const SampleWord &w = SampleWords[n % samples];
        const QString number = QString::number(n + 1);
        // A tenth of the rows carry an example with a comma, which the file quotes.
        rows.append({ QString::fromUtf8(w.exampleTranslation).left(20) + QLatin1Char(' ') + number,
                      QString::fromUtf8(w.primary) + QLatin1Char(' ') + number, QStringLiteral("-"),
                      n % 10 == 0 ? QString::fromUtf8(w.example) + QStringLiteral(", sí")
                                  : QString::fromUtf8(w.example) });
    }
    return rows;
}

QByteArray csvBytes(const QList<WordLists::ListWord> &rows)
{
    // Writes one CRLF-ended line of four comma-separated fields per row. A field containing a
    // comma is wrapped in double quotes with its inner quotes doubled, so `a, "b"` becomes `"a,
    // ""b"""`. A field without a comma is written unchanged.
    QByteArray bytes;
    const auto field = [](const QString &text) {
        if (!text.contains(QLatin1Char(',')))
            return text.toUtf8();
        return '"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")).toUtf8()
            + '"';
    };
    for (const auto &r : rows)
        bytes += field(r.primary) + ',' + field(r.secondary) + ',' + field(r.alternative) + ','
            + field(r.example) + "\r\n";
    return bytes;
}

bool writeXlsx(const QString &path, const QList<WordLists::ListWord> &rows)
{
    // Puts the rows on one worksheet, one cell per field in columns 0 to 3. libxlsxwriter writes
    // the file only in workbook_close, so that call's status is the result.
    lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList cells
            = { rows[r].primary, rows[r].secondary, rows[r].alternative, rows[r].example };
        for (int c = 0; c < 4; ++c)
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cells[c].toUtf8().constData(),
                                   nullptr);
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty array, so it shows up in the read-back checks instead of
    // stopping the bench.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies a file and flushes the copy to disk.
bool copyFlushed(const QString &from, const QString &to)
{
    // QFile::copy refuses to overwrite an existing file, so the previous round's copy is removed
    // first.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    // The copy is reopened by descriptor so that fsync can push its bytes to disk. The baseline
    // therefore includes getting the data onto disk, not only into the page cache.
    const int fd = ::open(QFile::encodeName(to).constData(), O_RDWR);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

int runImportBench(const ImportBenchOptions &options, QTextStream &out, QTextStream &err)
{
    // Returns 2 as soon as the work folder or a test file cannot be set up. A failed read-back or
    // import check only counts a failure, so the remaining measurements still run and print.
    const WorkFolder work(options.folder, err);
    if (!work.isValid())
        return 2;
    const QDir dir(work.path());
    const QList<WordLists::ListWord> rows = sampleRows(options.rows);
    int failures = 0;

    // CSV: read and check against read and decode.
    const QString csvPath = dir.filePath(QStringLiteral("list.csv"));
    {
        QFile file(csvPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(csvBytes(rows)) < 0)
            return 2;
    }
    WordLists::ReadResult csv;
    // Both timed lambdas call readAll, so import_csv_ratio compares parsing and checking against
    // bare decoding of the same bytes.
    const double csvMs = bestMs(options.rounds, [&] {
        csv = WordLists::readCsv(readAll(csvPath), QStringLiteral("list.csv"));
    });
    qsizetype decoded = 0;
    const double bytesMs = bestMs(options.rounds, [&] {
        decoded = WordLists::decodeText(readAll(csvPath)).value_or(QString()).size();
    });
    // decoded stays 0 when decodeText gives no value, because value_or then yields an empty
    // string, or when the file is empty.
    if (csv.words != rows || decoded == 0) {
        err << "the CSV list read back wrong" << Qt::endl;
        ++failures;
    }

    // .xlsx: read against unpacking the parts read.
    const QString xlsxPath = dir.filePath(QStringLiteral("list.xlsx"));
    if (!writeXlsx(xlsxPath, rows))
        return 2;
    WordLists::ReadResult xlsx;
    const double xlsxMs
        = bestMs(options.rounds, [&] { xlsx = WordLists::readSpreadsheet(xlsxPath); });
    qsizetype unpacked = 0;
    // The baseline opens the archive and unpacks only the sheet and shared-strings parts. A
    // missing part counts as zero bytes.
    const double unpackMs = bestMs(options.rounds, [&] {
        ZipArchive zip;
        zip.openForReading(xlsxPath);
        unpacked
            = zip.read(QStringLiteral("xl/worksheets/sheet1.xml")).value_or(QByteArray()).size()
            + zip.read(QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()).size();
    });
    // The spreadsheet reader is expected to return at most MaxSpreadsheetRows rows. When
    // options.rows is larger, only that many leading rows are compared.
    const qsizetype expectedRows = std::min<qsizetype>(rows.size(), WordLists::MaxSpreadsheetRows);
    if (xlsx.words != rows.mid(0, expectedRows) || unpacked == 0) {
        err << "the .xlsx list read back wrong" << Qt::endl;
        ++failures;
    }

    // Import into a category of as many words, against copying its table with a flush.
    Session session;
    session.userDataFolder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(session.userDataFolder);
    // This table holds the same rows and is copied over custom1.dbf before every round, so each
    // import starts from identical contents.
    const QString pristine = dir.filePath(QStringLiteral("custom1-pristine.dbf"));
    {
        dbf::Table table = dbf::Table::create(pristine, L::categoryTable(), session.databaseKey);
        for (const WordLists::ListWord &w : rows) {
            table.appendStart();
            table.field(L::Primary).assign(w.primary);
            table.field(L::Secondary).assign(w.secondary);
            table.field(L::Example).assign(w.example);
            table.append();
        }
    }
    QList<WordImport::Row> importRows;
    for (const WordLists::ListWord &w : rows)
        importRows.append({ w, QStringLiteral("list.csv"), int(importRows.size()) + 1 });
    const QString target = session.userDataFolder + QStringLiteral("/custom1.dbf");
    double importMs = std::numeric_limits<double>::max();
    double copyMs = std::numeric_limits<double>::max();
    bool imported = true;
    for (int round = 0; round < options.rounds; ++round) {
        QFile::remove(target);
        // Any lsts.dbf left in the data folder is removed as well, so nothing from an earlier
        // round carries into the next import.
        QFile::remove(session.userDataFolder + QStringLiteral("/lsts.dbf"));
        QFile::copy(pristine, target);
        // Each side keeps its fastest round, and starting at the double maximum lets the first
        // round's time win. Once `imported` is false, the && skips the later calls.
        importMs = std::min(importMs, onceMs([&] {
                                imported = imported
                                    && WordImport::importInto(session, 15, importRows,
                                                              QStringLiteral("1/1/26"))
                                           .done;
                            }));
        copyMs
            = std::min(copyMs, onceMs([&] {
                           imported = imported
                               && copyFlushed(pristine, dir.filePath(QStringLiteral("copy.dbf")));
                       }));
    }
    // The table should hold the pristine rows plus one record per imported row; 5000 rows must
    // leave 10000 records. Only the last round's table is checked.
    if (!imported
        || dbf::Table(target, dbf::OpenMode::ReadOnly, session.databaseKey).recordCount()
            != 2 * rows.size()) {
        err << "the import wrote a wrong table" << Qt::endl;
        ++failures;
    }

    out << "rows: " << rows.size() << Qt::endl;
    out << "import_csv_ms: " << twoDecimals(csvMs) << Qt::endl;
    out << "csv_bytes_ms: " << twoDecimals(bytesMs) << Qt::endl;
    // Each ratio divides the measured time by its baseline. The printed goals do not affect the
    // return value.
    out << "import_csv_ratio: " << twoDecimals(csvMs / bytesMs) << " (goal at most 3.0)"
        << Qt::endl;
    out << "import_xlsx_ms: " << twoDecimals(xlsxMs) << Qt::endl;
    out << "xlsx_unpack_ms: " << twoDecimals(unpackMs) << Qt::endl;
    out << "import_xlsx_ratio: " << twoDecimals(xlsxMs / unpackMs) << " (goal at most 3.0)"
        << Qt::endl;
    out << "import_write_ms: " << twoDecimals(importMs) << Qt::endl;
    out << "table_copy_ms: " << twoDecimals(copyMs) << Qt::endl;
    out << "import_write_ratio: " << twoDecimals(importMs / copyMs) << " (goal at most 2.0)"
        << Qt::endl;
    return failures == 0 ? 0 : 1;
}

} // namespace bench
