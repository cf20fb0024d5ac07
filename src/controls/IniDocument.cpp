/*
 * Turns bytes or text into preamble lines plus sections, each section keeping its raw lines, with
 * entries marked by key and value. Edits change these lines, and toText joins them back with LF,
 * so untouched lines keep their exact text. Lookups use findSection, which finds the first section
 * with the trimmed name in any letter case. Writers check their input first, then use
 * sectionForWrite, entryLine and insertionPoint to place the change. load and save add file
 * access; save commits through a temporary file.
 */
#include "controls/IniDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Characters that UTF-16 cannot pair up become U+FFFD, as every other decoder makes them: a
// lone surrogate could not be written back as UTF-8.
QString withoutLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one is a valid pair, and both are skipped; anything
        // else in the surrogate range is replaced.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

QString decodeBytes(const QByteArray &bytes)
{
    // A byte order mark decides the encoding and is dropped. Text without a mark that fails as
    // UTF-8 is read as Latin-1 as a whole, while UTF-8 after a mark never takes that fallback.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        return utf8(bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return withoutLoneSurrogates(utf16(bytes.mid(2)));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16BE);
        return withoutLoneSurrogates(utf16(bytes.mid(2)));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

bool hasLineBreakOrNul(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
        || text.contains(QChar(0));
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// Flushes a folder's entries to the disk, so that a rename into it survives a power cut.
void syncFolder(const QString &folder)
{
    // O_DIRECTORY makes the open fail on anything but a folder; if the open fails, the sync is
    // skipped.
    const int fd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

IniDocument IniDocument::fromBytes(const QByteArray &bytes)
{
    return fromText(decodeBytes(bytes));
}

IniDocument IniDocument::fromText(const QString &text)
{
    IniDocument doc;
    // Lines end with LF, CR LF or a lone CR.
    QString normalized = text;
    // CR LF must be replaced before lone CRs, or each CR LF would become two line ends and add a
    // blank line.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalized.split(QLatin1Char('\n'));
    // Example: "a\nb\n" splits into "a", "b" and "", and the final empty piece is dropped; an
    // empty text gives one empty piece and so no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line, or an empty text

    QList<Line> *target = &doc.m_preamble;
    for (QString &raw : lines) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            // The name lies between '[' and the first ']', or runs to the line's end when no ']'
            // follows: both "[ Sounds ] ;x" and "[Sounds" give "Sounds".
            qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            if (close < 0)
                close = trimmed.size();
            doc.m_sections.append(Section { trimmed.mid(1, close - 1).trimmed(), raw, {} });
            target = &doc.m_sections.last().lines;
            continue;
        }
        Line line;
        line.text = raw;
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        // Lines before any header and comment lines are never entries. equals > 0 rules out a line
        // starting with '=', and the key is trimmed again because spaces may stand before the '='.
        if (target != &doc.m_preamble && !trimmed.startsWith(QLatin1Char(';')) && equals > 0) {
            const QString key = trimmed.left(equals).trimmed();
            if (!key.isEmpty()) {
                line.isEntry = true;
                line.key = key;
                line.value = trimmed.mid(equals + 1).trimmed();
            }
        }
        target->append(line);
    }
    return doc;
}

QString IniDocument::toText() const
{
    QString text;
    // Every line, the last one included, gets an LF, so a text read without a final line end is
    // written back with one.
    for (const Line &line : m_preamble)
        text += line.text + QLatin1Char('\n');
    for (const Section &section : m_sections) {
        text += section.header + QLatin1Char('\n');
        for (const Line &line : section.lines)
            text += line.text + QLatin1Char('\n');
    }
    return text;
}

QByteArray IniDocument::toBytes() const
{
    return toText().toUtf8();
}

bool IniDocument::load(const QString &path)
{
    // Clearing first means both failure paths leave the document empty.
    clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    *this = fromBytes(bytes);
    return true;
}

bool IniDocument::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toBytes();
    // The bytes are forced to the disk before the rename, so the file the rename puts at path
    // already holds all of them; any failure discards the temporary file and leaves path as it
    // was.
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // The rename changes the folder's entries, which syncFolder then flushes.
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

bool IniDocument::isEmpty() const
{
    return m_preamble.isEmpty() && m_sections.isEmpty();
}

void IniDocument::clear()
{
    m_preamble.clear();
    m_sections.clear();
}

QStringList IniDocument::sectionNames() const
{
    QStringList names;
    for (const Section &section : m_sections) {
        // A name repeated in the file, in any letter case, is listed once with the spelling of its
        // first occurrence.
        const bool seen = std::any_of(names.cbegin(), names.cend(),
                                      [&](const QString &n) { return sameName(n, section.name); });
        if (!seen)
            names.append(section.name);
    }
    return names;
}

bool IniDocument::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const Section *found = findSection(section);
    if (!found)
        return std::nullopt;
    const QString name = key.trimmed();
    // Only the first section with that name is searched, and the first matching entry wins.
    for (const Line &line : found->lines) {
        if (line.isEntry && sameName(line.key, name))
            return line.value;
    }
    return std::nullopt;
}

bool IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    if (!isValidSectionName(section) || !isValidKey(key) || !isValidValue(value))
        return false;
    Section &target = sectionForWrite(section);
    const QString name = key.trimmed();
    for (Line &line : target.lines) {
        if (line.isEntry && sameName(line.key, name)) {
            // The line is rebuilt as key=value with the stored key spelling, so spaces around '='
            // in the old line are lost; later duplicates of the key stay as they are.
            line = entryLine(line.key, value);
            return true;
        }
    }
    // New keys go before the section's trailing blank lines, which keeps the gap before the next
    // header.
    target.lines.insert(insertionPoint(target), entryLine(name, value));
    return true;
}

bool IniDocument::removeKey(const QString &section, const QString &key)
{
    Section *found = findSection(section);
    if (!found)
        return false;
    const QString name = key.trimmed();
    // removeIf returns how many lines it removed, so every duplicate of the key goes.
    return found->lines.removeIf([&](const Line &line) {
        return line.isEntry && sameName(line.key, name);
    }) > 0;
}

bool IniDocument::removeSection(const QString &section)
{
    const QString name = section.trimmed();
    // Every section with that name is removed, not only the first.
    return m_sections.removeIf([&](const Section &s) { return sameName(s.name, name); }) > 0;
}

IniDocument::Entries IniDocument::sectionEntries(const QString &section) const
{
    Entries entries;
    if (const Section *found = findSection(section)) {
        for (const Line &line : found->lines) {
            if (line.isEntry)
                entries.append({ line.key, line.value });
        }
    }
    return entries;
}

bool IniDocument::replaceSection(const QString &section, const Entries &entries)
{
    if (!isValidSectionName(section))
        return false;
    for (const Entry &entry : entries) {
        // All entries are checked before the section is touched, so one bad entry leaves the
        // document unchanged and no section is created.
        if (!isValidKey(entry.first) || !isValidValue(entry.second))
            return false;
    }
    Section &target = sectionForWrite(section);

    // The new entries go where the first old entry was, counted among the lines that stay.
    qsizetype position = -1;
    qsizetype kept = 0;
    // Example: lines ";c", "a=1", "b=2", "" give position 1, the number of kept lines before the
    // first entry; after removal ";c" and "" remain, and the new entries go between them.
    for (const Line &line : std::as_const(target.lines)) {
        if (line.isEntry) {
            if (position < 0)
                position = kept;
        } else {
            ++kept;
        }
    }
    target.lines.removeIf([](const Line &line) { return line.isEntry; });
    // With no old entries, the new ones go before the trailing blank lines, as in setValue.
    if (position < 0)
        position = insertionPoint(target);
    for (const Entry &entry : entries)
        target.lines.insert(position++, entryLine(entry.first.trimmed(), entry.second));
    return true;
}

bool IniDocument::isValidSectionName(const QString &section)
{
    // A ']' would end the header early on reading, and a line break would split it.
    return !hasLineBreakOrNul(section) && !section.contains(QLatin1Char(']'));
}

bool IniDocument::isValidKey(const QString &key)
{
    const QString name = key.trimmed();
    // Each refused form would read back as something else: '=' splits the key, ';' makes a comment
    // line and '[' a header.
    return !name.isEmpty() && !hasLineBreakOrNul(name) && !name.contains(QLatin1Char('='))
        && !name.startsWith(QLatin1Char(';')) && !name.startsWith(QLatin1Char('['));
}

bool IniDocument::isValidValue(const QString &value)
{
    return !hasLineBreakOrNul(value);
}

QString IniDocument::encodeValue(const QString &text)
{
    // Empty text is plain. Text starting with '"' is always quoted, so decodeValue cannot mistake
    // it for a quoted value. A backslash alone does not force quotes, because decodeValue leaves
    // unquoted text untouched.
    bool plain = !text.startsWith(QLatin1Char('"'));
    if (plain && !text.isEmpty())
        plain = !text.front().isSpace() && !text.back().isSpace();
    if (plain)
        plain = std::none_of(text.cbegin(), text.cend(), isControl);
    if (plain)
        return text;

    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (isControl(c))
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString IniDocument::decodeValue(const QString &stored)
{
    if (stored.size() < 2 || !stored.startsWith(QLatin1Char('"'))
        || !stored.endsWith(QLatin1Char('"')))
        return stored;

    QString out;
    const qsizetype end = stored.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        const QChar c = stored.at(i);
        if (c == QLatin1Char('"'))
            return stored; // an unescaped quote: not a quoted value
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash just before the closing quote has nothing to escape, so the text is not a
        // quoted value.
        if (++i >= end)
            return stored;
        switch (stored.at(i).unicode()) {
        case '"':
            out += QLatin1Char('"');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'u': {
            if (i + 4 >= end)
                return stored;
            bool ok = false;
            const ushort code = stored.mid(i + 1, 4).toUShort(&ok, 16);
            if (!ok)
                return stored;
            out += QChar(code);
            i += 4;
            break;
        }
        default:
            return stored;
        }
    }
    return out;
}

IniDocument::Section *IniDocument::findSection(const QString &section)
{
    const QString name = section.trimmed();
    for (Section &s : m_sections) {
        if (sameName(s.name, name))
            return &s;
    }
    return nullptr;
}

const IniDocument::Section *IniDocument::findSection(const QString &section) const
{
    return const_cast<IniDocument *>(this)->findSection(section);
}

IniDocument::Section &IniDocument::sectionForWrite(const QString &section)
{
    if (Section *found = findSection(section))
        return *found;

    // A blank line separates the new section from whatever comes before it.
    QList<Line> &previous = m_sections.isEmpty() ? m_preamble : m_sections.last().lines;
    // Example: a document whose last section ends with "x=1" gets an empty line before the new
    // "[name]"; an empty document gets none.
    const bool hasContent = !m_sections.isEmpty() || !m_preamble.isEmpty();
    if (hasContent && (previous.isEmpty() || !previous.last().text.trimmed().isEmpty()))
        previous.append(Line {});

    const QString name = section.trimmed();
    m_sections.append(Section { name, QLatin1Char('[') + name + QLatin1Char(']'), {} });
    return m_sections.last();
}

IniDocument::Line IniDocument::entryLine(const QString &key, const QString &value)
{
    // The stored value is trimmed, as fromText would read it, while the line's text keeps the
    // value as given.
    return Line { true, key + QLatin1Char('=') + value, key, value.trimmed() };
}

qsizetype IniDocument::insertionPoint(const Section &section)
{
    qsizetype point = section.lines.size();
    while (point > 0 && section.lines.at(point - 1).text.trimmed().isEmpty())
        --point;
    return point;
}
