/*
 * Writes one sample word list in four formats from the same rows: CSV through QSaveFile, XLSX
 * through libxlsxwriter, XLS by piping tab-separated lines to a Perl script using
 * Spreadsheet::WriteExcel, and a password-protected ZIP list through WordLists::writeZipList.
 * write calls them in that order. The first failure throws BuildError and leaves the formats
 * already written in place.
 */
#include "make-demo/SampleLists.h"

#include "make-demo/BuildError.h"
#include "words/WordLists.h"

#include <QFile>
#include <QProcess>
#include <QSaveFile>

#include <xlsxwriter.h>

namespace SampleLists {

namespace {

QString quoted(const QString &field)
{
    // Example: the field say "hi" becomes "say ""hi""", and a,b becomes "a,b"; a field without
    // those characters stays as it is.
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"'))
        && !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString text = field;
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

void writeCsv(const QString &path, const QList<QStringList> &rows)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed write
    // leaves any earlier file at `path` untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv(rows)) < 0 || !file.commit())
        throw BuildError(QStringLiteral("cannot write %1").arg(path));
}

void writeXlsx(const QString &path, const QList<QStringList> &rows)
{
    lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        throw BuildError(QStringLiteral("cannot write %1").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Only the first four columns go to the sheet, and empty cells are left unwritten.
        for (qsizetype c = 0; c < rows[r].size() && c < 4; ++c) {
            if (!rows[r][c].isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                       rows[r][c].toUtf8().constData(), nullptr);
        }
    }
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw BuildError(QStringLiteral("cannot write %1").arg(path));
}

// Spreadsheet::WriteExcel writes the .xls workbook; the rows go to it as tab-separated lines.
void writeXls(const QString &path, const QList<QStringList> &rows)
{
    QByteArray input;
    // The script splits each line on tabs and keeps trailing empty fields (the -1 limit), so empty
    // cells keep the following cells in their columns.
    for (const QStringList &row : rows)
        input += row.join(QLatin1Char('\t')).toUtf8() + '\n';
    const char *script = R"(
use strict; use Encode; use Spreadsheet::WriteExcel;
my $book = Spreadsheet::WriteExcel->new($ARGV[0]) or die "cannot create $ARGV[0]\n";
my $sheet = $book->add_worksheet();
my $r = 0;
while (my $line = <STDIN>) {
    chomp $line;
    my @cells = split(/\t/, decode('UTF-8', $line), -1);
    for my $c (0 .. $#cells) { $sheet->write_string($r, $c, $cells[$c]) if $cells[$c] ne ''; }
    $r++;
}
$book->close() or die "cannot write $ARGV[0]\n";
)";
    QProcess perl;
    perl.start(QStringLiteral("perl"), { QStringLiteral("-e"), QString::fromUtf8(script), path });
    if (!perl.waitForStarted())
        throw BuildError(QStringLiteral("perl is not installed (run scripts/install-deps.sh)"));
    perl.write(input);
    perl.closeWriteChannel();
    // Waits at most 120000 ms, two minutes. A timeout is reported like a failed script, together
    // with whatever the script wrote to standard error.
    if (!perl.waitForFinished(120000) || perl.exitStatus() != QProcess::NormalExit
        || perl.exitCode() != 0)
        throw BuildError(QStringLiteral("cannot write %1 (Spreadsheet::WriteExcel: %2)")
                             .arg(path, QString::fromUtf8(perl.readAllStandardError())));
}

} // namespace

QByteArray csv(const QList<QStringList> &rows)
{
    QByteArray text("\xEF\xBB\xBF");
    for (const QStringList &row : rows) {
        QStringList fields;
        // Each row becomes exactly four fields: missing fields read as empty and extra ones are
        // dropped. Example: {"dog","perro"} gives dog,perro,-,-.
        for (qsizetype c = 0; c < 4; ++c) {
            const QString field = row.value(c);
            // An empty alternative or example is written as "-", as learners write lists.
            fields << (field.isEmpty() && c >= 2 ? QStringLiteral("-") : quoted(field));
        }
        text += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return text;
}

void write(const QString &folder, const QString &baseName, const QList<QStringList> &rows,
           const QString &archivePassword)
{
    const QString base = folder + QLatin1Char('/') + baseName;
    writeCsv(base + QStringLiteral(".csv"), rows);
    writeXlsx(base + QStringLiteral(".xlsx"), rows);
    writeXls(base + QStringLiteral(".xls"), rows);
    QList<WordLists::ListWord> words;
    // A row with fewer than four columns gives empty strings for the missing ones in the ZIP
    // list's words.
    for (const QStringList &row : rows)
        words.append({ row.value(0), row.value(1), row.value(2), row.value(3) });
    const QString problem = WordLists::writeZipList(
        base + QStringLiteral(".zip"), baseName + QStringLiteral(".dbf"), words, archivePassword);
    if (!problem.isEmpty())
        throw BuildError(problem);
}

} // namespace SampleLists
