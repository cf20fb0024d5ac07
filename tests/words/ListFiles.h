#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Word list files for the import tests, written by the tools a learner's lists come from: .xlsx
// by libxlsxwriter, .xls by the Perl module Spreadsheet::WriteExcel. A cell is a QString, a
// number (int or double) or an invalid QVariant for an empty cell.
namespace ListFiles {

using Sheet = QList<QList<QVariant>>;

// Writes the rows into the first worksheet, from cell A1.
void writeXlsx(const QString &path, const Sheet &rows);
void writeXls(const QString &path, const Sheet &rows);
// `count` rows "w<n>", "t<n>" from row 1.
Sheet numberedRows(int count);

} // namespace ListFiles
