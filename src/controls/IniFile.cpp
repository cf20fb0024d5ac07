/*
 * Wraps IniDocument in helpers that load the file on every call. Readers load it and return text.
 * Writers go through change(), which loads, edits and saves, so each write rereads the file and
 * replaces it whole. clsINI uses its own file unless a file name is passed.
 */
#include "controls/IniFile.h"

#include "controls/IniDocument.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace {

std::optional<QString> storedValue(const QString &file, const QString &section, const QString &key)
{
    if (file.isEmpty())
        return std::nullopt;
    IniDocument doc;
    if (!doc.load(file))
        return std::nullopt;
    std::optional<QString> value = doc.value(section, key);
    if (!value)
        return std::nullopt;
    // A value in matching quotes is read without them.
    if (value->size() >= 2 && value->front() == value->back()
        && (value->front() == QLatin1Char('"') || value->front() == QLatin1Char('\'')))
        return value->mid(1, value->size() - 2);
    return value;
}

// Loads the file for a change; an absent file is an empty document, an unreadable one a failure
// (so that it is never overwritten by a document that lost its contents).
bool change(const QString &file, const std::function<bool(IniDocument &)> &edit)
{
    if (file.isEmpty())
        return false;
    IniDocument doc;
    // An edit returning false, such as a refused key or value, saves nothing.
    if (!doc.load(file) || !edit(doc))
        return false;
    return doc.save(file);
}

} // namespace

namespace iniFiles {

QString readSection(const QString &file, const QString &section)
{
    if (file.isEmpty())
        return QString();
    IniDocument doc;
    if (!doc.load(file))
        return QString();
    QStringList entries;
    for (const IniDocument::Entry &entry : doc.sectionEntries(section))
        entries.append(entry.first + QLatin1Char('=') + entry.second);
    QString text = entries.join(QChar(0));
    // The text is cut to bufferSize - 2 characters, and a separator left at the cut end is
    // dropped.
    if (text.size() > bufferSize - 2) {
        text.truncate(bufferSize - 2);
        if (text.endsWith(QChar(0)))
            text.chop(1);
    }
    return text;
}

QString readKey(const QString &file, const QString &section, const QString &key)
{
    return storedValue(file, section, key).value_or(QString()).left(bufferSize);
}

bool writeSection(const QString &file, const QString &section, const QString &text)
{
    IniDocument::Entries entries;
    // Pieces are separated by NUL. Pieces without '=' or with an empty key are skipped; keys are
    // trimmed and values kept as given.
    for (const QString &piece : text.split(QChar(0), Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        if (equals < 0 || piece.left(equals).trimmed().isEmpty())
            continue;
        entries.append({ piece.left(equals).trimmed(), piece.mid(equals + 1) });
    }
    return change(file, [&](IniDocument &doc) { return doc.replaceSection(section, entries); });
}

bool writeKey(const QString &file, const QString &section, const QString &key, const QString &value)
{
    // Only the text before the first NUL is written, since a NUL would make setValue refuse the
    // value.
    const qsizetype nul = value.indexOf(QChar(0));
    const QString text = nul < 0 ? value : value.left(nul);
    return change(file, [&](IniDocument &doc) { return doc.setValue(section, key, text); });
}

} // namespace iniFiles

clsINI::clsINI(const QString &iniFile)
    : m_iniFile(iniFile)
{ }

QString clsINI::ReadIni(const QString &section, const QString &key, const QString &fileName) const
{
    try {
        const QString file = fileName.isEmpty() ? m_iniFile : fileName;
        QString value = storedValue(file, section, key).value_or(QString()).left(readBufferSize);
        // After the cut to readBufferSize, the result also ends at the first NUL and is trimmed.
        const qsizetype nul = value.indexOf(QChar(0));
        if (nul >= 0)
            value.truncate(nul);
        return value.trimmed();
    } catch (...) {
        return QString();
    }
}

bool clsINI::WriteIni(const QString &section, const QString &key, const QString &value,
                      const QString &fileName) const
{
    try {
        return iniFiles::writeKey(fileName.isEmpty() ? m_iniFile : fileName, section, key, value);
    } catch (...) {
        return false;
    }
}
