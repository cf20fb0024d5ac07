/*
 * Writes word lists as CSV text or as an XLSX workbook, and adjusts the file names chosen for
 * them. csvText turns rows into UTF-8 text: each field first goes through CsvFormulaGuard, then is
 * quoted as the Quoting mode asks. writeCsv puts that text on disk through QSaveFile. writeXlsx
 * builds the workbook with libxlsxwriter under a reserved temporary name beside the target, names
 * its one sheet with sheetName, and renames it over the target only once the workbook has closed
 * without error. Both writers return an empty string on success and otherwise a message starting
 * with the native path.
 */
#include "words/WordListExport.h"

#include "words/CsvFormulaGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>

namespace WordListExport {

namespace {

// `name` without every trailing `ending` (letter case ignored).
QString withoutEndings(QString name, const QString &ending)
{
    // "list.CSV.csv" loses both endings and becomes "list".
    while (name.endsWith(ending, Qt::CaseInsensitive))
        name.chop(ending.size());
    return name;
}

bool needsQuotes(const QString &field)
{
    for (const QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r')
            || c == QLatin1Char('\n'))
            return true;
    }
    // A blank at either end of a non-empty field also forces quotes.
    return !field.isEmpty() && (field.front().isSpace() || field.back().isSpace());
}

QString csvField(const QString &word, Quoting quoting)
{
    // The guard runs before the quoting decision, so whatever it adds is judged and quoted too.
    const QString field = CsvFormulaGuard::guard(word);
    if (quoting == Quoting::WhenNeeded && !needsQuotes(field))
        return field;
    QString quoted = field;
    // Inner quotes are doubled: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString describe(const QString &path, const QString &why)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + why;
}

} // namespace

QString csvFileName(const QString &chosen)
{
    // With no slash, slash is -1, the folder is empty and the whole name is treated; an ending
    // inside a folder name is never touched.
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    const QString folder = chosen.left(slash + 1);
    return folder + withoutEndings(chosen.mid(slash + 1), QStringLiteral(".csv"))
        + QStringLiteral(".csv");
}

QString xlsxFileName(const QString &chosen)
{
    if (chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    // The added x follows the case of the last letter: "Words.XLS" becomes "Words.XLSX" and
    // "words.xls" becomes "words.xlsx".
    if (chosen.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return chosen + QLatin1Char(chosen.back().isUpper() ? 'X' : 'x');
    return chosen + QStringLiteral(".xlsx");
}

QByteArray csvText(const QList<QStringList> &rows, Quoting quoting)
{
    QString text;
    for (const QStringList &row : rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (const QString &field : row)
            fields << csvField(field, quoting);
        // Every row, the last included, ends with CR LF.
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

QString writeCsv(const QString &path, const QList<QStringList> &rows, Quoting quoting)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return describe(path, file.errorString());
    const QByteArray bytes = csvText(rows, quoting);
    // On a short write the error text is read before cancelWriting; the file already at path is
    // left as it was.
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return describe(path, why);
    }
    if (!file.commit())
        return describe(path, file.errorString());
    return QString();
}

QString sheetName(const QString &name)
{
    static const QString forbidden = QStringLiteral(":?*[]/\\");
    QString text;
    text.reserve(name.size());
    for (const QChar c : name)
        text += forbidden.contains(c) || c.category() == QChar::Other_Control ? QChar(u' ') : c;
    const auto trim = [](QString value) {
        // Repeats until a pass changes nothing: "'  Words'" becomes "' Words'", loses its quote to
        // become " Words", and the next pass gives "Words".
        for (;;) {
            const QString before = value;
            value = value.simplified();
            while (value.startsWith(QLatin1Char('\'')))
                value.remove(0, 1);
            while (value.endsWith(QLatin1Char('\'')))
                value.chop(1);
            if (value == before)
                return value;
        }
    };
    text = trim(text);
    // 31 characters as the workbook counts them: code points, a surrogate pair being one.
    int characters = 0;
    qsizetype end = 0;
    while (end < text.size() && characters < 31) {
        // A high surrogate at the very end counts as one unit on its own, so end never passes the
        // text's size.
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        ++characters;
    }
    // Cutting can leave a blank or a quote at the new end, so the trim runs again.
    text = trim(text.left(end));
    return text.isEmpty() ? QStringLiteral("Words") : text;
}

QString writeXlsx(const QString &path, const QList<QStringList> &rows, const QString &sheetName)
{
    // The workbook is built under a name reserved beside the target, then renamed over it.
    const QFileInfo target(path);
    // The reserved name begins with a dot and sits in the target's folder, so the final rename
    // stays within one directory.
    QTemporaryFile reserved(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                            + QStringLiteral(".XXXXXX"));
    if (!reserved.open())
        return describe(path, reserved.errorString());
    const QString temporary = reserved.fileName();
    // The file is closed so that libxlsxwriter can write it by name; the QTemporaryFile still
    // removes it on every early return.
    reserved.close();
    reserved.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                            | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    const QByteArray temporaryName = QFile::encodeName(temporary);
    lxw_workbook *workbook = workbook_new(temporaryName.constData());
    if (!workbook)
        return describe(path, QStringLiteral("the workbook could not be made"));
    lxw_worksheet *sheet = workbook_add_worksheet(
        workbook, WordListExport::sheetName(sheetName).toUtf8().constData());
    lxw_error error = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    // The loops stop at the first failed write.
    for (qsizetype r = 0; r < rows.size() && error == LXW_NO_ERROR; ++r) {
        for (qsizetype c = 0; c < rows[r].size() && error == LXW_NO_ERROR; ++c) {
            // Empty cells are skipped and stay blank in the sheet.
            if (rows[r][c].isEmpty())
                continue;
            error = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                           rows[r][c].toUtf8().constData(), nullptr);
        }
    }
    const lxw_error closed = workbook_close(workbook); // frees the workbook in every case
    if (error == LXW_NO_ERROR)
        error = closed;
    // An error from writing is reported in preference to the close result.
    if (error != LXW_NO_ERROR)
        return describe(path, QString::fromUtf8(lxw_strerror(error)));
    if (std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0)
        return describe(path, QStringLiteral("the workbook could not be put in place"));
    // After the rename the reserved name no longer exists, so auto-removal is turned off.
    reserved.setAutoRemove(false);
    return QString();
}

} // namespace WordListExport
