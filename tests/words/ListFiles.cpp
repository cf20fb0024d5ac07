#include "words/ListFiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

namespace ListFiles {

void writeXlsx(const QString &path, const Sheet &rows)
{
    // QFile::encodeName gives the path in the file system's local encoding.
    lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
    // On failure only this helper returns, and the caller goes on.
    ASSERT_NE(workbook, nullptr);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Words");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const QVariant &cell = rows[r][c];
            if (!cell.isValid())
                continue;
            // Any non-string value, int or double, goes to the sheet as a double.
            if (cell.typeId() == QMetaType::QString)
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                       cell.toString().toUtf8().constData(), nullptr);
            else
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.toDouble(), nullptr);
        }
    }
    // The file is written when the workbook is closed, so this result tells whether it exists.
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

void writeXls(const QString &path, const Sheet &rows)
{
    // The rows go to the script as lines of tab-separated cells: "s" text or "n" number.
    QByteArray input;
    for (const QList<QVariant> &row : rows) {
        QStringList cells;
        for (const QVariant &cell : row) {
            if (!cell.isValid())
                cells << QString();
            else if (cell.typeId() == QMetaType::QString)
                cells << QStringLiteral("s") + cell.toString();
            else
                cells << QStringLiteral("n") + QString::number(cell.toDouble(), 'g', 15);
        }
        // One line per row. An invalid cell is an empty field, which the script skips, so it keeps
        // its column.
        input += cells.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    const char *script = R"(
use strict; use utf8; use Encode;
use Spreadsheet::WriteExcel;
my $book = Spreadsheet::WriteExcel->new($ARGV[0]) or die "cannot create";
my $sheet = $book->add_worksheet('Words');
my $r = 0;
while (my $line = <STDIN>) {
    chomp $line;
    my @cells = split(/\t/, decode('UTF-8', $line), -1);
    for my $c (0 .. $#cells) {
        my $cell = $cells[$c];
        next if $cell eq '';
        my $kind = substr($cell, 0, 1); my $value = substr($cell, 1);
        if ($kind eq 'n') { $sheet->write_number($r, $c, $value); }
        else { $sheet->write_string($r, $c, $value); }
    }
    $r++;
}
$book->close();
)";
    QProcess perl;
    // The script reads the rows from stdin and takes the output path as $ARGV[0].
    perl.start(QStringLiteral("perl"), { QStringLiteral("-e"), QString::fromUtf8(script), path });
    ASSERT_TRUE(perl.waitForStarted());
    perl.write(input);
    // Closing stdin ends the script's read loop.
    perl.closeWriteChannel();
    // Waits up to 60 seconds, and the exit code and stderr are checked after.
    ASSERT_TRUE(perl.waitForFinished(60000));
    ASSERT_EQ(perl.exitCode(), 0) << perl.readAllStandardError().toStdString();
}

Sheet numberedRows(int count)
{
    Sheet rows;
    // Row n holds "w<n>" and "t<n>".
    for (int n = 1; n <= count; ++n)
        rows.append({ QStringLiteral("w%1").arg(n), QStringLiteral("t%1").arg(n) });
    return rows;
}

} // namespace ListFiles
