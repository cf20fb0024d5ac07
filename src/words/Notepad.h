#pragma once

#include "words/CompanionTables.h"

#include <QList>
#include <QString>
#include <QStringList>

struct Session;

// The Find window's notepad: the words the learner keeps while searching, each with a note, in
// the order they were added, kept in np.dbf from one run to the next. Rows are never empty
// gaps: every row is a word, whatever its texts hold.
class Notepad
{
public:
    using Row = NotepadTable::Row;

    // A note holds at most this many characters (the width of the table's field).
    static constexpr int NoteLength = 250;

    explicit Notepad(const QString &tablePath);
    explicit Notepad(const Session &session);

    const QString &tablePath() const { return m_path; }
    const QList<Row> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }

    // Reads the table; no table is an empty notepad. When the table cannot be read the notepad
    // is empty, the file is left as it is, and the message naming it is returned ("" when
    // read).
    QString load();
    // Writes the notepad: a new table renamed over the old one, or, for an empty notepad, no
    // table at all. Returns what went wrong ("" when saved); a failed save keeps the old table.
    // A notepad that could not be read and was not changed is not written, so its file stays.
    QString save() const;

    void add(const QString &primary, const QString &secondary);
    // Removes row `row` (0-based); false when there is none.
    bool remove(int row);
    // Sets the note of row `row`, trimmed and cut to NoteLength characters.
    bool setNote(int row, const QString &note);
    // Removes every word and deletes the table; false when the file could not be deleted (the
    // notepad is empty all the same).
    bool clear();

    // The rows as cells (primary, secondary, note), for export and printing.
    QList<QStringList> cells() const;
    // Every word as clipboard text: cells separated by tabs, rows by line breaks.
    QString clipboardText() const;

private:
    QString m_path;
    QList<Row> m_rows;
    bool m_unreadable = false; // loaded from a table that could not be read
    bool m_changed = false; // changed since it was loaded
};

// Exporting the notepad (or any rows) as the learner chose it in the save dialog.
namespace NotepadExport {

inline const QString CsvFilter = QStringLiteral("CSV File (*.csv)");
inline const QString SpreadsheetFilter = QStringLiteral("Excel File (*.xlsx)");
// The save dialog's filters: CSV first, then the spreadsheet; only the spreadsheet when the
// learning language is written in a non-Latin script.
QString filters(bool nonLatinScript);

// The name the rows are written under: chosen with ".csv" for CsvFilter, else with ".xlsx".
QString fileName(const QString &chosen, const QString &filter);

struct Written
{
    QString path; // the file written (or that would have been)
    QString error; // "" when written
};
// Writes the rows under the name chosen: as CSV when `filter` is CsvFilter, else as .xlsx.
Written write(const QString &chosen, const QString &filter, const QList<QStringList> &rows);

} // namespace NotepadExport
