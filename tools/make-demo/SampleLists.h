#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The sample word lists of the demo installation, for the learner to import: each list of a
// language in every form the import window reads, as <folder>/<Language> <name>.csv (UTF-8,
// quoted where a word needs it), .xls, .xlsx and .zip (a ZIP list with the archive password).
namespace SampleLists {

// Writes one list; `rows` hold english, translation, alternative, example. Throws BuildError.
void write(const QString &folder, const QString &baseName, const QList<QStringList> &rows,
           const QString &archivePassword);

// The rows as comma-separated text, CR LF line ends, a field in double quotation marks (its own
// marks doubled) when it holds a comma, a quotation mark or a line break.
QByteArray csv(const QList<QStringList> &rows);

} // namespace SampleLists
