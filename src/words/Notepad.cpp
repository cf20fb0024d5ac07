/*
 * Keeps the notepad's rows in memory and moves them to and from a table through NotepadTable.
 * load() resets every flag and reads each row with its cells trimmed. Each edit sets m_changed.
 * save() skips writing when the table could not be read and nothing has changed since, so a file
 * that failed to read is not replaced by an empty notepad. NotepadExport chooses CSV or .xlsx from
 * the filter string picked in the save dialog and hands the writing to WordListExport.
 */
#include "words/Notepad.h"

#include "core/dbf/DbfError.h"
#include "core/session/Session.h"
#include "words/CategoryLayout.h"
#include "words/WordListExport.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

Notepad::Notepad(const QString &tablePath)
    : m_path(tablePath)
{ }

Notepad::Notepad(const Session &session)
    : Notepad(NotepadTable(session).path())
{ }

QString Notepad::load()
{
    // Clearing first means a second load() replaces the rows of the first instead of adding to
    // them.
    m_rows.clear();
    m_unreadable = false;
    m_changed = false;
    if (!QFileInfo::exists(m_path))
        return QString();
    try {
        for (const Row &row : NotepadTable(m_path).read())
            m_rows << Row { row.primary.trimmed(), row.secondary.trimmed(), row.notepad.trimmed() };
    } catch (const dbf::Error &error) {
        // Rows read before the failure are dropped, and m_unreadable makes save() leave the file
        // alone until the learner changes something.
        m_rows.clear();
        m_unreadable = true;
        return error.message();
    }
    return QString();
}

QString Notepad::save() const
{
    // Without this check, saving the empty notepad of an unreadable table would delete that table.
    if (m_unreadable && !m_changed)
        return QString();
    // An empty notepad is stored as no file at all, which load() on the next run reads back as an
    // empty notepad.
    if (m_rows.isEmpty()) {
        if (QFileInfo::exists(m_path) && !QFile::remove(m_path))
            return m_path + QStringLiteral(": the notepad could not be deleted");
        return QString();
    }
    try {
        NotepadTable(m_path).write(m_rows);
    } catch (const dbf::Error &error) {
        return error.message();
    } catch (const std::exception &error) {
        return m_path + QStringLiteral(": ") + QString::fromLocal8Bit(error.what());
    }
    return QString();
}

void Notepad::add(const QString &primary, const QString &secondary)
{
    m_rows << Row { primary, secondary, QString() };
    m_changed = true;
}

bool Notepad::remove(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    m_rows.removeAt(row);
    m_changed = true;
    return true;
}

bool Notepad::setNote(int row, const QString &note)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    QString text = note.trimmed();
    // Example: a 260-character note is cut to 250; if character 250 is the high half of a pair, it
    // is chopped to 249.
    if (text.size() > NoteLength) {
        text.truncate(NoteLength);
        // Never leave half of a surrogate pair at the end.
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    // Setting a note to the text it already holds does not count as a change.
    if (m_rows[row].notepad != text) {
        m_rows[row].notepad = text;
        m_changed = true;
    }
    return true;
}

bool Notepad::clear()
{
    m_rows.clear();
    // m_unreadable is cleared here so that a later save() writes or deletes the table instead of
    // skipping it.
    m_changed = true;
    m_unreadable = false;
    return !QFileInfo::exists(m_path) || QFile::remove(m_path);
}

QList<QStringList> Notepad::cells() const
{
    QList<QStringList> out;
    out.reserve(m_rows.size());
    for (const Row &row : m_rows)
        out << QStringList { row.primary, row.secondary, row.notepad };
    return out;
}

QString Notepad::clipboardText() const
{
    QStringList lines;
    for (const QStringList &row : cells())
        lines << row.join(QLatin1Char('\t'));
    // There is no trailing line break, and a notepad with no rows gives an empty string.
    return lines.join(QLatin1Char('\n'));
}

namespace NotepadExport {

QString filters(bool nonLatinScript)
{
    if (nonLatinScript)
        return SpreadsheetFilter;
    // ";;" separates filters in a Qt file dialog's filter string.
    return CsvFilter + QStringLiteral(";;") + SpreadsheetFilter;
}

QString fileName(const QString &chosen, const QString &filter)
{
    // Any filter other than CsvFilter, including an empty one, gives the .xlsx name.
    return filter == CsvFilter ? WordListExport::csvFileName(chosen)
                               : WordListExport::xlsxFileName(chosen);
}

Written write(const QString &chosen, const QString &filter, const QList<QStringList> &rows)
{
    Written written;
    // The path is filled in before writing, so the caller can name the file even when writing
    // fails.
    written.path = fileName(chosen, filter);
    if (filter == CsvFilter)
        written.error = WordListExport::writeCsv(written.path, rows);
    else
        written.error = WordListExport::writeXlsx(written.path, rows);
    return written;
}

} // namespace NotepadExport
