#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

// The reply of the .xls reader process: the rows of a workbook's first worksheet, sent from the
// child process that opens the workbook to the program over a pipe. The program trusts nothing
// in it: a reply that is not exactly of this form counts as a workbook that cannot be read.
//
//   glossarion-xls 1\n
//   row <number> <bytes A> <bytes B> <bytes C> <bytes D>\n<A><B><C><D>   (rows with a text)
//   end <count of rows>\n
//
// or, for a file that FreeXL cannot open as a workbook:
//
//   glossarion-xls 1\n
//   broken\n
//
// Numbers are decimal without sign or leading zero; rows ascend from 1 to MaxRow; the texts are
// UTF-8 without NUL, each at most MaxCellBytes; a row has at least one text that is not empty.
namespace XlsReply {

// Columns A to D of the rows of a sheet, by 1-based row number.
using Rows = QMap<int, std::array<QString, 4>>;

constexpr int MaxRow = 65536; // the rows of an .xls worksheet
constexpr int MaxCellBytes = 3 * 32767; // the characters of a cell, in UTF-8
constexpr qint64 MaxBytes = 64LL * 1024 * 1024;

QByteArray header();
QByteArray broken();
QByteArray row(int number, const std::array<QString, 4> &cells);
QByteArray end(int rowCount);

struct Parsed
{
    bool workbook = false; // false: the reader said the file is no workbook
    Rows rows;
};
// The rows of a complete reply; nothing when the reply is not well formed.
std::optional<Parsed> parse(QByteArrayView reply);

} // namespace XlsReply
