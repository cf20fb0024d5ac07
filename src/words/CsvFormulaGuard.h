#pragma once

#include <QString>
#include <QStringView>

// A spreadsheet that opens a comma-separated file runs a cell beginning with "=", "+", "-" or "@"
// (or a tab or carriage return before one) as a formula. The exports write such a word behind an
// apostrophe, so the spreadsheet shows it as text, and the list reader takes the apostrophe off
// again, so an export imported gives back exactly the words written:
//
//     "=1+2" -> "'=1+2"     "-ito" -> "'-ito"     "'=x" -> "''=x"
//     "-" (no alternative or example) and plain numbers ("-5", "+3.25") stay as they are.
//
// Words that already begin with apostrophes before such a character get one more, so unguard()
// undoes guard() for every text.
namespace CsvFormulaGuard {

// Whether a spreadsheet could take `text` for a formula: after any leading apostrophes, it
// begins with one of the characters above and is neither a lone "-" nor a plain number.
bool needsGuard(QStringView text);
QString guard(const QString &text);
QString unguard(QStringView text);

} // namespace CsvFormulaGuard
