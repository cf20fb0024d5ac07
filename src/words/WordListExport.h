#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Writing word lists out of the program: the Find notepad and the drills export their rows as a
// comma-separated file or as an .xlsx workbook. A row is a list of cell texts, written as given
// (empty cells included). Both writers build the file under a temporary name beside the target
// and rename it into place, so a failure never leaves a half-written file or destroys the file
// that was there.
namespace WordListExport {

enum class Quoting {
    WhenNeeded, // a field in double quotation marks only when it holds a comma, a quotation
                // mark, a line break or a blank at either end
    Always, // every field in double quotation marks
};

// The name a CSV export is written under: trailing ".csv" endings of the file name removed
// (letter case ignored) and one ".csv" appended; the folder part stays as it is.
// "words.csv.csv" gives "words.csv", "lists.csv/words" gives "lists.csv/words.csv".
QString csvFileName(const QString &chosen);
// The name a spreadsheet export is written under: the name itself when it ends in ".xlsx",
// ".xls" completed to ".xlsx", otherwise ".xlsx" appended (letter case ignored).
QString xlsxFileName(const QString &chosen);

// A worksheet name made from `name` (a drill's name, …) that a workbook accepts: each of
// : ? * [ ] / \ becomes a blank, runs of blanks and control characters become one blank, blanks
// and apostrophes at either end go, and at most 31 characters are kept (never half of one);
// "Words" when nothing is left.
QString sheetName(const QString &name);

// The CSV text of the rows: UTF-8, fields separated by commas, each record ended by CR LF,
// quotation marks inside a quoted field doubled. A word a spreadsheet would run as a formula is
// written behind an apostrophe (CsvFormulaGuard); the list reader takes it off again.
QByteArray csvText(const QList<QStringList> &rows, Quoting quoting = Quoting::WhenNeeded);

// Writes the rows to `path`. Returns what went wrong, or "" when the file is complete.
QString writeCsv(const QString &path, const QList<QStringList> &rows,
                 Quoting quoting = Quoting::WhenNeeded);
// Writes the rows into the first worksheet (named sheetName(`sheetName`)) of a new .xlsx workbook
// at `path`, from cell A1, every cell as text. Returns what went wrong, or "".
QString writeXlsx(const QString &path, const QList<QStringList> &rows,
                  const QString &sheetName = QStringLiteral("Words"));

} // namespace WordListExport
