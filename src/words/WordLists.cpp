#include "words/WordLists.h"

#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "core/util/ZipArchive.h"
#include "core/util/ZipEntryPath.h"
#include "words/CsvFormulaGuard.h"
#include "words/SheetXml.h"
#include "words/XlsReply.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>

namespace WordLists {

namespace {

const QString InvalidZip
    = QStringLiteral("This doesn't appear to be a valid Glossarion import list. Unable to import");

// Windows-1252 at 0x80 to 0x9F; the other bytes are their Latin-1 code points. Bytes that the
// code page leaves undefined keep their Latin-1 code point as well.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(Cp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

std::optional<QString> decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

ReadResult unreadable(const QString &message)
{
    ReadResult result;
    result.fault = Fault::Unreadable;
    result.message = message;
    return result;
}

ReadResult wordsOrEmpty(ReadResult result, const QString &fileName)
{
    if (result.ok() && result.words.isEmpty())
        return unreadable(fileName + QStringLiteral(" holds no words to import"));
    return result;
}

ListWord wordOf(QStringList fields)
{
    while (fields.size() < 4)
        fields.append(QString());
    return { fields[0].trimmed(), fields[1].trimmed(), fields[2].trimmed(), fields[3].trimmed() };
}

// Whether the texts of a row (a spreadsheet row, a record of a ZIP list) together are longer than
// any row that could be imported.
bool longerThanAnyImportable(const ListWord &word)
{
    return word.primary.size() + word.secondary.size() + word.alternative.size()
        + word.example.size()
        > MaxRecordCharacters;
}

QString tooLongRow(const QString &fileName, int row)
{
    return QStringLiteral("%1: row %2 is longer than a row of a word list can be (%3 characters). "
                          "Unable to import")
        .arg(fileName)
        .arg(row)
        .arg(MaxRecordCharacters);
}

// Why a word cannot be imported for want of its texts; "" when it can. A word nobody can answer
// would stand blank in its category.
QString blankFault(const ListWord &word)
{
    if (word.primary.isEmpty() && word.secondary.isEmpty())
        return QStringLiteral("No word or translation");
    if (word.primary.isEmpty())
        return QStringLiteral("No word");
    if (word.secondary.isEmpty())
        return QStringLiteral("No translation");
    return QString();
}

// ---- comma-separated text

// A record's first four fields are kept; the fields after them are only counted.
struct CsvRecord
{
    int line = 0; // where the record starts, from 1
    std::array<QString, 4> fields;
    int fieldCount = 0;
    QStringView text; // as written, without its line end
    bool brokenQuoting = false;
    bool tooLong = false; // longer than MaxRecordCharacters: reading stopped in it

    void addField(QStringView field)
    {
        if (fieldCount < 4)
            fields[std::size_t(fieldCount)] = CsvFormulaGuard::unguard(field.trimmed());
        ++fieldCount;
    }
};

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// The index after the line end at `i` (CR LF counts as one); `i` when there is none.
qsizetype afterLineEnd(QStringView text, qsizetype i)
{
    if (i >= text.size() || !isLineEnd(text[i]))
        return i;
    return (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? i + 2 : i + 1;
}

// Reads one record that holds quotation marks, from `start`, counting the lines it spans; returns
// the index after its line end. Stops (tooLong) once the record is longer than any importable.
qsizetype quotedRecord(QStringView text, qsizetype start, int &line, CsvRecord &record)
{
    QString field;
    bool inQuotes = false;
    bool quoted = false; // the current field began with a quotation mark
    bool afterQuote = false; // its closing quotation mark was read
    const auto endField = [&] {
        record.addField(field);
        field.clear();
        quoted = false;
        afterQuote = false;
    };
    const qsizetype size = text.size();
    const qsizetype limit = std::min(size, start + MaxRecordCharacters + 1);
    qsizetype i = start;
    for (; i < limit; ++i) {
        const QChar c = text[i];
        if (isLineEnd(c)) {
            if (!inQuotes)
                break;
            // A line break inside quotation marks belongs to the field.
            field += u'\n';
            i = afterLineEnd(text, i) - 1;
            ++line;
        } else if (inQuotes) {
            if (c != u'"') {
                field += c;
            } else if (i + 1 < size && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else {
                inQuotes = false;
                afterQuote = true;
            }
        } else if (c == u',') {
            endField();
        } else if (c == u'"') {
            if (!quoted && field.trimmed().isEmpty()) {
                inQuotes = quoted = true;
                field.clear();
            } else {
                record.brokenQuoting = true;
            }
        } else if (afterQuote) {
            record.brokenQuoting = record.brokenQuoting || !c.isSpace();
        } else {
            field += c;
        }
    }
    if (i - start > MaxRecordCharacters) {
        record.tooLong = true;
        return size;
    }
    endField();
    record.brokenQuoting = record.brokenQuoting || inQuotes;
    record.text = text.sliced(start, i - start);
    ++line;
    return afterLineEnd(text, i);
}

// The records of a text, handed to `take` one by one while it returns true. Returns false when
// the control stopped the reading.
template<typename Take> bool csvRecords(QStringView text, ReadControl *control, Take take)
{
    int line = 1;
    qsizetype i = 0;
    const qsizetype size = text.size();
    const QChar *chars = text.data();
    CsvRecord record;
    for (unsigned count = 0; i < size; ++count) {
        // Records are short: looking at the control every 256 of them costs nothing and comes
        // round within a millisecond.
        if (control && count % 256 == 0) {
            if (control->cancelled())
                return false;
            control->setProgress(100 + int(i * 900 / size));
        }
        record.line = line;
        record.fieldCount = 0;
        record.brokenQuoting = false;
        record.tooLong = false;
        // Most lines hold no quotation marks: they are split at the commas as they are scanned.
        const qsizetype limit = std::min(size, i + MaxRecordCharacters + 1);
        qsizetype end = i;
        qsizetype fieldStart = i;
        bool quotes = false;
        for (; end < limit; ++end) {
            const char16_t c = chars[end].unicode();
            if (c == u',') {
                record.addField(text.sliced(fieldStart, end - fieldStart));
                fieldStart = end + 1;
            } else if (c == u'\n' || c == u'\r') {
                break;
            } else if (c == u'"') {
                quotes = true;
                break;
            }
        }
        if (quotes) {
            record.fieldCount = 0;
            i = quotedRecord(text, i, line, record);
        } else if (end - i > MaxRecordCharacters) {
            record.tooLong = true;
            i = size;
        } else {
            record.addField(text.sliced(fieldStart, end - fieldStart));
            record.text = text.sliced(i, end - i);
            ++line;
            i = afterLineEnd(text, end);
        }
        if (!take(record))
            break;
    }
    return true;
}

ReadResult cancelled()
{
    ReadResult result;
    result.fault = Fault::Cancelled;
    return result;
}

} // namespace

QString commasInformation()
{
    return QStringLiteral("Lines must contain only 3 commas which seperate each word. If you "
                          "don't want use alternative or example words then enter a \"-\"  ");
}

QString blanksInformation()
{
    return QStringLiteral("Every word of a list needs its translation, and every translation its "
                          "word. Fill in or remove the lines shown, then import the list again.");
}

QString quotesInformation()
{
    return QStringLiteral(
        "A double quotation mark may only enclose a whole word, as in "
        "\"one, two\"; inside such a word write it twice, as in \"say \"\"hi\"\"\". "
        "Or use single quotation marks instead i.e.  \"  '  \"");
}

QString invalidZipListMessage()
{
    return InvalidZip;
}

std::optional<QString> decodeText(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return decodeWith(QStringConverter::Utf8, view.sliced(3));
    if (view.startsWith("\xFF\xFE"))
        return decodeWith(QStringConverter::Utf16LE, view.sliced(2));
    if (view.startsWith("\xFE\xFF"))
        return decodeWith(QStringConverter::Utf16BE, view.sliced(2));
    if (bytes.contains('\0'))
        return std::nullopt;
    if (std::optional<QString> utf8 = decodeWith(QStringConverter::Utf8, view))
        return utf8;
    return fromWindows1252(bytes);
}

ReadResult readCsv(QByteArray bytes, const QString &fileName, ReadControl *control)
{
    std::optional<QString> text = decodeText(bytes);
    bytes = QByteArray(); // the text alone is kept while reading
    if (!text)
        return unreadable(fileName + QStringLiteral(" is not a text file. Unable to import"));

    ReadResult result;
    QList<LineError> commaErrors;
    QList<LineError> quoteErrors;
    QList<LineError> blankErrors;
    QString refusal;
    const bool finished = csvRecords(*text, control, [&](CsvRecord &record) {
        const auto line = [&] { return QStringLiteral("Line %1").arg(record.line); };
        if (record.tooLong) {
            refusal = QStringLiteral("%1: line %2 is longer than a line of a word list can be "
                                     "(%3 characters). Unable to import")
                          .arg(fileName)
                          .arg(record.line)
                          .arg(MaxRecordCharacters);
            return false;
        }
        if (record.brokenQuoting) {
            if (quoteErrors.size() < MaxLineErrors)
                quoteErrors.append(
                    { line(), QStringLiteral("Contains Quotes"), record.text.toString() });
        } else if (record.fieldCount != 4) {
            commaErrors.append({ line(), QStringLiteral("%1 commas").arg(record.fieldCount - 1),
                                 record.text.toString() });
            // Wrong counts are what is shown: past the most that are shown, reading stops.
            if (commaErrors.size() >= MaxLineErrors)
                return false;
        } else if (commaErrors.isEmpty() && quoteErrors.isEmpty()) {
            ListWord word { std::move(record.fields[0]), std::move(record.fields[1]),
                            std::move(record.fields[2]), std::move(record.fields[3]) };
            if (const QString blank = blankFault(word); !blank.isEmpty()) {
                if (blankErrors.size() < MaxLineErrors)
                    blankErrors.append({ line(), blank, record.text.toString() });
                return true;
            }
            if (result.words.size() >= MaxListWords) {
                refusal = QStringLiteral("%1 holds more than %2 words, more than a list can "
                                         "import. Split it into smaller lists. Unable to import")
                              .arg(fileName)
                              .arg(MaxListWords);
                return false;
            }
            result.words.append(std::move(word));
        }
        return true;
    });
    if (!finished)
        return cancelled();
    if (!refusal.isEmpty())
        return unreadable(refusal);
    // Wrong counts are reported first; quoting once the counts are right.
    if (!commaErrors.isEmpty()) {
        result.fault = Fault::Commas;
        result.lineErrors = commaErrors;
    } else if (!quoteErrors.isEmpty()) {
        result.fault = Fault::Quotes;
        result.lineErrors = quoteErrors;
    } else if (!blankErrors.isEmpty()) {
        result.fault = Fault::Blanks;
        result.lineErrors = blankErrors;
    }
    if (!result.ok())
        result.words.clear();
    if (control)
        control->setProgress(1000);
    return wordsOrEmpty(result, fileName);
}

// ---- spreadsheets

namespace {

// Columns A to D of the rows of a sheet, by 1-based row number, in the form rowsToResult reads.
using SheetRows = XlsReply::Rows;

// `laterFilledRows`: rows after those in `rows` that hold something (left out as well).
ReadResult rowsToResult(const SheetRows &rows, const QString &fileName, int laterFilledRows = 0)
{
    ReadResult result;
    result.rowsLeftOut = laterFilledRows;
    int stop = MaxSpreadsheetRows + 1; // the first row not read
    for (int r = 1; r <= MaxSpreadsheetRows; ++r) {
        const auto it = rows.constFind(r);
        if (it == rows.cend() || it->at(0).trimmed().isEmpty()) {
            stop = r;
            break;
        }
        const std::array<QString, 4> &cells = *it;
        ListWord word = wordOf({ cells[0], cells[1], cells[2], cells[3] });
        if (longerThanAnyImportable(word))
            return unreadable(tooLongRow(fileName, r));
        if (word.secondary.isEmpty())
            word.secondary = NoTranslation;
        result.words.append(word);
    }
    for (auto it = rows.lowerBound(stop); it != rows.cend(); ++it) {
        const auto &cells = *it;
        if (std::any_of(cells.begin(), cells.end(),
                        [](const QString &c) { return !c.trimmed().isEmpty(); }))
            ++result.rowsLeftOut;
    }
    return wordsOrEmpty(result, fileName);
}

QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

ReadResult readSpreadsheet(const QString &path, ReadControl *control)
{
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(path + QStringLiteral(" not found"));
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return readXls(path, control);
    if (head.startsWith("PK\x03\x04"))
        return readXlsx(path, control);
    return unreadable(name + QStringLiteral(" is not a spreadsheet. Unable to import"));
}

namespace {

// The 1-based column of a cell reference ("C12" -> 3); 0 without letters.
int columnOf(QByteArrayView reference)
{
    int column = 0;
    for (const char c : reference) {
        const char u = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        if (u < 'A' || u > 'Z')
            break;
        column = column * 26 + (u - 'A' + 1);
        if (column > 16384)
            return 0;
    }
    return column;
}

int rowOf(QByteArrayView reference)
{
    qsizetype i = 0;
    while (i < reference.size() && std::isalpha(static_cast<unsigned char>(reference[i])))
        ++i;
    bool ok = false;
    const int row = reference.sliced(i).toInt(&ok);
    return ok ? row : 0;
}

// A text of a cell or shared string is kept up to this many characters: one more than any
// importable row holds, so that the row of a longer one is refused as too long.
constexpr qsizetype MaxCellCharacters = MaxRecordCharacters + 1;

// What a longer text is kept as: too long even once its blanks are trimmed.
const QString &overlongText()
{
    static const QString text(MaxCellCharacters, u'x');
    return text;
}

QString keptText(QString text)
{
    return text.size() >= MaxCellCharacters ? overlongText() : text;
}

// The text of the <t> elements below the element just started (a shared string or an inline
// string), leaving out phonetic runs; the reader stands on the element's end afterwards.
QString stringItem(SheetXml &xml)
{
    QString text;
    xml.readElement([&] {
        if (xml.name() == "t")
            text += xml.elementText(MaxCellCharacters - text.size());
        else if (xml.name() == "rPh")
            xml.elementText(0);
        else
            return false;
        return true;
    });
    return keptText(text);
}

// Looks at the control every 4096 calls: a part's elements are small, so that is often enough
// for a stop to take effect at once. Progress runs from `from` to `to` over the part.
class PartProgress
{
public:
    PartProgress(ReadControl *control, const SheetXml &xml, int from, int to)
        : m_control(control)
        , m_xml(xml)
        , m_from(from)
        , m_to(to)
    { }
    // False when the read was stopped.
    bool step()
    {
        if (!m_control || ++m_count % 4096 != 0)
            return true;
        m_control->setProgress(m_from + int((m_to - m_from) * m_xml.fraction()));
        return !m_control->cancelled();
    }

private:
    ReadControl *m_control;
    const SheetXml &m_xml;
    int m_from;
    int m_to;
    unsigned m_count = 0;
};

// A part of the workbook read in pieces straight from the archive, never more of it unpacked
// than MaxZipListBytes; stopping the control stops the unpacking too.
class PartReader
{
public:
    PartReader(ZipArchive &zip, const QString &part, ReadControl *control)
        : m_device(zip.openEntry(part, MaxZipListBytes,
                                 [control] { return control && control->cancelled(); }))
        , m_xml(m_device.get(), zip.statedSize(part))
    { }
    bool isOpen() const { return bool(m_device); }
    SheetXml &xml() { return m_xml; }

private:
    std::unique_ptr<ZipEntryDevice> m_device;
    SheetXml m_xml;
};

// Hands every shared string of the workbook to `take` in order, with its index; false when the
// part is broken or the read was stopped (`stopped` says which).
bool forEachSharedString(ZipArchive &zip, ReadControl *control, int from, int to, bool &stopped,
                         const std::function<void(qint32 index, const QString &text)> &take)
{
    PartReader part(zip, QStringLiteral("xl/sharedStrings.xml"), control);
    if (!part.isOpen())
        return false;
    SheetXml &xml = part.xml();
    PartProgress progress(control, xml, from, to);
    qint32 index = 0;
    for (auto token = xml.next(); token != SheetXml::Token::End; token = xml.next()) {
        if (token == SheetXml::Token::Error || xml.hasError()) {
            stopped = control && control->cancelled();
            return false;
        }
        if (!progress.step()) {
            stopped = true;
            return false;
        }
        if (token == SheetXml::Token::StartElement && xml.name() == "si") {
            const QString text = stringItem(xml);
            if (xml.hasError())
                continue; // reported at the next token
            take(index++, text);
        }
    }
    return true;
}

// The part that holds the workbook's first sheet, as workbook.xml and its relations name it.
QString firstSheetPart(ZipArchive &zip, ReadControl *control)
{
    const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
    if (!zip.contains(QStringLiteral("xl/workbook.xml"))
        || !zip.contains(QStringLiteral("xl/_rels/workbook.xml.rels")))
        return fallback;
    QString id;
    {
        PartReader workbook(zip, QStringLiteral("xl/workbook.xml"), control);
        SheetXml &xml = workbook.xml();
        for (auto token = xml.next(); workbook.isOpen() && id.isEmpty()
             && token != SheetXml::Token::End && token != SheetXml::Token::Error;
             token = xml.next()) {
            if (token == SheetXml::Token::StartElement && xml.name() == "sheet")
                id = xml.attribute("id").value_or(QString());
        }
    }
    if (id.isEmpty())
        return fallback;
    PartReader relations(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), control);
    SheetXml &xml = relations.xml();
    for (auto token = xml.next();
         relations.isOpen() && token != SheetXml::Token::End && token != SheetXml::Token::Error;
         token = xml.next()) {
        if (token == SheetXml::Token::StartElement && xml.name() == "Relationship"
            && xml.attribute("Id") == id) {
            const QString target = xml.attribute("Target").value_or(QString());
            if (target.startsWith(u'/'))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return fallback;
}

// The raw value of the cell element just started: its <v> or inline string; the reader stands on
// the cell's end afterwards.
QString cellValue(SheetXml &xml)
{
    QString raw;
    xml.readElement([&] {
        if (xml.name() == "v")
            raw = keptText(xml.elementText(MaxCellCharacters));
        else if (xml.name() == "is")
            raw = stringItem(xml);
        else
            return false;
        return true;
    });
    return raw;
}

// A cell of columns A to D of a row that is read: its text, or the index of its shared string.
struct SheetCell
{
    QString text;
    qint32 shared = -1;
};

// What a worksheet gives: its rows up to MaxSpreadsheetRows, and how many rows after them hold
// something in columns A to D.
struct SheetScan
{
    QMap<int, std::array<SheetCell, 4>> rows;
    int laterFilledRows = 0;
};

// Rows past this are beyond any spreadsheet program: a sheet that has them is broken.
constexpr int MaxSheetRow = 1 << 24;

// Columns A to D of the rows of a worksheet part. `blankStrings` tells for each shared string
// whether it is blank, for the rows that are not read.
std::optional<SheetScan> scanSheet(ZipArchive &zip, const QString &partName,
                                   const std::vector<bool> &blankStrings, ReadControl *control,
                                   bool &stopped)
{
    SheetScan scan;
    std::vector<bool> laterFilled; // rows after MaxSpreadsheetRows, from the first of them
    PartReader part(zip, partName, control);
    if (!part.isOpen())
        return std::nullopt;
    SheetXml &xml = part.xml();
    PartProgress progress(control, xml, 300, 800);
    int row = 0;
    int column = 0;
    for (auto token = xml.next(); token != SheetXml::Token::End; token = xml.next()) {
        if (token == SheetXml::Token::Error) {
            stopped = control && control->cancelled();
            return std::nullopt;
        }
        if (!progress.step()) {
            stopped = true;
            return std::nullopt;
        }
        if (token != SheetXml::Token::StartElement)
            continue;
        if (xml.name() == "row") {
            const int r = xml.rawAttribute("r").value_or(QByteArrayView()).toInt();
            row = r > 0 ? r : row + 1;
            column = 0;
        } else if (xml.name() == "c") {
            const QByteArrayView reference = xml.rawAttribute("r").value_or(QByteArrayView());
            const int c = columnOf(reference);
            column = c > 0 ? c : column + 1;
            if (const int r = rowOf(reference); r > 0)
                row = r;
            // Held, as reading the value moves on from the tag.
            const QByteArray type = xml.rawAttribute("t").value_or(QByteArrayView()).toByteArray();
            SheetCell cell;
            if (type == "inlineStr") {
                cell.text = stringItem(xml);
            } else {
                const QString raw = cellValue(xml);
                if (type == "s") {
                    bool ok = false;
                    const int index = raw.trimmed().toInt(&ok);
                    if (ok && index >= 0)
                        cell.shared = index;
                } else if (type == "b") {
                    cell.text
                        = raw.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else if (type.isEmpty() || type == "n") {
                    bool ok = false;
                    const double number = raw.trimmed().toDouble(&ok);
                    cell.text = ok ? numberText(number) : raw;
                } else {
                    cell.text = raw;
                }
            }
            if (xml.hasError()) {
                stopped = control && control->cancelled();
                return std::nullopt;
            }
            if (row > MaxSheetRow)
                return std::nullopt;
            if (row <= 0 || column < 1 || column > 4)
                continue;
            if (row <= MaxSpreadsheetRows) {
                scan.rows[row][std::size_t(column - 1)] = std::move(cell);
                continue;
            }
            // A row that is not read is only counted.
            const bool filled = cell.shared >= 0 ? std::size_t(cell.shared) < blankStrings.size()
                    && !blankStrings[std::size_t(cell.shared)]
                                                 : !cell.text.trimmed().isEmpty();
            const std::size_t later = std::size_t(row - MaxSpreadsheetRows - 1);
            if (filled) {
                if (later >= laterFilled.size())
                    laterFilled.resize(later + 1);
                laterFilled[later] = true;
            }
        }
    }
    scan.laterFilledRows = int(std::count(laterFilled.begin(), laterFilled.end(), true));
    return scan;
}

} // namespace

ReadResult readXlsx(const QString &path, ReadControl *control)
{
    const QString name = QFileInfo(path).fileName();
    const QString broken
        = name + QStringLiteral(" is not a spreadsheet that can be read. Unable to import");
    const auto stop = [control] { return control && control->cancelled(); };
    ZipArchive zip;
    if (!zip.openForReading(path))
        return unreadable(broken);
    // The parts are read in pieces as they are unpacked, and of the shared strings only those
    // the rows read use are kept: a workbook costs little memory whatever its parts unpack to.
    bool stopped = false;
    const bool hasStrings = zip.contains(QStringLiteral("xl/sharedStrings.xml"));
    std::vector<bool> blankStrings;
    if (hasStrings
        && !forEachSharedString(zip, control, 100, 300, stopped, [&](qint32, const QString &text) {
               blankStrings.push_back(text.trimmed().isEmpty());
           }))
        return stopped ? cancelled() : unreadable(broken);
    const QString part = firstSheetPart(zip, control);
    if (stop())
        return cancelled();
    if (!zip.contains(part))
        return unreadable(broken);
    std::optional<SheetScan> scan = scanSheet(zip, part, blankStrings, control, stopped);
    if (stopped || stop())
        return cancelled();
    if (!scan)
        return unreadable(broken);
    blankStrings = {};

    QHash<qint32, QString> strings; // the shared strings that the rows read use
    for (const std::array<SheetCell, 4> &cells : std::as_const(scan->rows))
        for (const SheetCell &cell : cells)
            if (cell.shared >= 0)
                strings.insert(cell.shared, QString());
    if (!strings.isEmpty()
        && !forEachSharedString(zip, control, 800, 1000, stopped,
                                [&](qint32 index, const QString &text) {
                                    if (const auto it = strings.find(index); it != strings.end())
                                        *it = text;
                                }))
        return stopped ? cancelled() : unreadable(broken);

    SheetRows rows;
    for (auto it = scan->rows.cbegin(); it != scan->rows.cend(); ++it) {
        std::array<QString, 4> &texts = rows[it.key()];
        for (std::size_t c = 0; c < 4; ++c) {
            const SheetCell &cell = it.value()[c];
            texts[c] = cell.shared >= 0 ? strings.value(cell.shared) : cell.text;
        }
    }
    return rowsToResult(rows, name, scan->laterFilledRows);
}

namespace {

XlsReader &currentXlsReader()
{
    static XlsReader reader;
    return reader;
}

} // namespace

void setXlsReader(const XlsReader &reader)
{
    currentXlsReader() = reader;
}

XlsReader xlsReader()
{
    XlsReader reader = currentXlsReader();
    if (reader.program.isEmpty())
        reader.program
            = QCoreApplication::applicationDirPath() + QStringLiteral("/glossarion-xls-reader");
    return reader;
}

ReadResult readXls(const QString &path, ReadControl *control)
{
    const QString name = QFileInfo(path).fileName();
    const QString broken
        = name + QStringLiteral(" is not a spreadsheet that can be read. Unable to import");
    const XlsReader reader = xlsReader();
    // FreeXL is not safe on every damaged workbook: it reads the file in a process of its own,
    // started without a shell, whose reply is checked before anything of it is used.
    QProcess child;
    child.setProgram(reader.program);
    child.setArguments({ QFileInfo(path).absoluteFilePath() });
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted(int(reader.timeout.count())))
        return unreadable(QStringLiteral("Unable to read %1: the spreadsheet reader %2 could not "
                                         "be started (%3)")
                              .arg(name, reader.program, child.errorString()));
    const QDeadlineTimer deadline(reader.timeout);
    QByteArray reply;
    const auto stop = [&child] {
        child.kill();
        child.waitForFinished();
    };
    // The wait comes back often, so that a cancelled read ends the reader at once.
    constexpr qint64 PollMs = 20;
    for (;;) {
        if (control && control->cancelled()) {
            stop();
            return cancelled();
        }
        if (child.waitForReadyRead(
                int(std::clamp<qint64>(deadline.remainingTime(), 0, control ? PollMs : 1 << 30)))) {
            reply += child.readAllStandardOutput();
            if (reply.size() > XlsReply::MaxBytes) {
                stop();
                return unreadable(broken);
            }
            continue;
        }
        if (child.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired()) {
            stop();
            return unreadable(name + QStringLiteral(" took too long to read. Unable to import"));
        }
    }
    reply += child.readAllStandardOutput();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return unreadable(broken);
    const std::optional<XlsReply::Parsed> parsed = XlsReply::parse(reply);
    if (!parsed || !parsed->workbook)
        return unreadable(broken);
    return rowsToResult(parsed->rows, name);
}

// ---- ZIP lists

ReadResult readZipList(const QString &path, const QString &password, ReadControl *control)
{
    const QString name = QFileInfo(path).fileName();
    ZipArchive zip;
    if (!zip.openForReading(path, password))
        return unreadable(InvalidZip);
    QString entry;
    for (const QString &candidate : zip.entryNames()) {
        if (!Zip::relativeEntryPath(candidate))
            return unreadable(InvalidZip);
        if (entry.isEmpty() && candidate.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive))
            entry = candidate;
    }
    if (entry.isEmpty())
        return unreadable(InvalidZip);

    // The table is unpacked straight into a folder of this import's own, and goes with it: only
    // the bytes unpacked count against MaxZipListBytes, and none of them are held in memory.
    const QTemporaryDir dir;
    const QString tablePath = dir.filePath(QStringLiteral("list.dbf"));
    QFile out(tablePath);
    if (!dir.isValid() || !out.open(QIODevice::WriteOnly))
        return unreadable(QStringLiteral("Unable to unpack ") + name);
    const qint64 stated = std::max<qint64>(zip.statedSize(entry), 1);
    qint64 unpacked = 0;
    bool writeFailed = false;
    const bool read = zip.readInPieces(entry, [&](const char *data, qint64 size) {
        unpacked += size;
        if (unpacked > MaxZipListBytes || (control && control->cancelled()))
            return false;
        if (out.write(data, size) != size) {
            writeFailed = true;
            return false;
        }
        if (control)
            control->setProgress(int(std::min<qint64>(300, 300 * unpacked / stated)));
        return true;
    });
    zip.close();
    if (control && control->cancelled())
        return cancelled();
    if (writeFailed || (read && !out.flush()))
        return unreadable(QStringLiteral("Unable to unpack ") + name);
    if (!read)
        return unreadable(InvalidZip);
    out.close();

    // Read twice: first to find what refuses the list, so that a refused list never gathers its
    // words, then to take the words or the records without a word or a translation.
    ReadResult result;
    try {
        dbf::Table table(tablePath, dbf::OpenMode::ReadOnly);
        if (table.fieldCount() < 4)
            return unreadable(InvalidZip);
        const qint64 records = std::max<qint64>(table.recordCount(), 1);
        int words = 0;
        int blanks = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const bool taking = pass == 1;
            const int from = taking ? 650 : 300;
            qint64 record = 0;
            for (bool more = table.first(); more; more = table.skip()) {
                if (control && ++record % 256 == 0) {
                    if (control->cancelled())
                        return cancelled();
                    control->setProgress(from + int(350 * record / records));
                }
                if (table.isDeleted())
                    continue;
                const QStringList fields { table.field(1).text(), table.field(2).text(),
                                           table.field(3).text(), table.field(4).text() };
                ListWord word = wordOf(fields);
                const QString blank = blankFault(word);
                if (!taking) {
                    if (longerThanAnyImportable(word))
                        return unreadable(tooLongRow(name, table.recordNumber()));
                    blank.isEmpty() ? ++words : ++blanks;
                    if (words > MaxListWords)
                        return unreadable(
                            QStringLiteral("%1 holds more than %2 words, more than a list can "
                                           "import. Split it into smaller lists. Unable to import")
                                .arg(name)
                                .arg(MaxListWords));
                } else if (!blank.isEmpty()) {
                    result.lineErrors.append(
                        { QStringLiteral("Record %1").arg(table.recordNumber()), blank,
                          fields.join(QLatin1Char(',')) });
                    if (result.lineErrors.size() >= MaxLineErrors)
                        break;
                } else if (blanks == 0) {
                    result.words.append(std::move(word));
                }
            }
        }
    } catch (const dbf::Error &) {
        return unreadable(InvalidZip);
    }
    if (!result.lineErrors.isEmpty()) {
        result.fault = Fault::Blanks;
        result.words.clear();
        return result;
    }
    return wordsOrEmpty(result, name);
}

QString writeZipList(const QString &archivePath, const QString &entryName,
                     const QList<ListWord> &words, const QString &password)
{
    std::array<qsizetype, 4> widths = { ZipListWidth, ZipListWidth, ZipListWidth, ZipListWidth };
    for (const ListWord &w : words) {
        const std::array<qsizetype, 4> sizes
            = { w.primary.size(), w.secondary.size(), w.alternative.size(), w.example.size() };
        for (std::size_t i = 0; i < 4; ++i)
            widths[i] = std::max(widths[i], sizes[i]);
    }
    const QTemporaryDir work;
    if (!work.isValid())
        return QStringLiteral("Unable to create a temporary folder");
    const QString tablePath = work.filePath(entryName);
    try {
        const QList<dbf::FieldSpec> fields = {
            { QStringLiteral("Primary"), 'W', int(2 * widths[0]) },
            { QStringLiteral("secondary"), 'W', int(2 * widths[1]) },
            { QStringLiteral("Alt"), 'W', int(2 * widths[2]) },
            { QStringLiteral("Explain"), 'W', int(2 * widths[3]) },
        };
        dbf::Table table = dbf::Table::create(tablePath, fields);
        table.beginBulkAppend();
        for (const ListWord &w : words) {
            table.appendStart();
            table.field(1).assign(w.primary);
            table.field(2).assign(w.secondary);
            table.field(3).assign(w.alternative);
            table.field(4).assign(w.example);
            table.append();
        }
        table.close();
    } catch (const dbf::Error &e) {
        return QString::fromUtf8(e.what());
    }
    ZipArchive zip;
    if (!zip.create(archivePath, password) || !zip.addFile(entryName, tablePath) || !zip.close())
        return QStringLiteral("Unable to write %1: %2").arg(archivePath, zip.errorString());
    return {};
}

// ---- by extension

namespace {

enum class Kind { Unknown, Csv, Spreadsheet, Zip };

Kind kindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return Kind::Csv;
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx"))
        return Kind::Spreadsheet;
    if (suffix == QLatin1String("zip"))
        return Kind::Zip;
    return Kind::Unknown;
}

} // namespace

namespace {

// The whole file in pieces of 1 MB, so that a cancelled read stops between them; the control's
// first 10 % of progress.
QByteArray readCancellably(QFile &file, ReadControl *control)
{
    if (!control)
        return file.readAll();
    QByteArray bytes;
    const qint64 size = std::max<qint64>(file.size(), 1);
    bytes.reserve(qsizetype(file.size()));
    constexpr qint64 Piece = 1 << 20;
    while (!file.atEnd() && !control->cancelled()) {
        const QByteArray piece = file.read(Piece);
        if (piece.isEmpty())
            break;
        bytes += piece;
        control->setProgress(int(100 * bytes.size() / size));
    }
    return bytes;
}

} // namespace

bool knownExtension(const QString &path)
{
    return kindOf(path) != Kind::Unknown;
}

ReadResult readFile(const QString &path, const Session &session)
{
    return readFile(path, session.archivePassword);
}

ReadResult readFile(const QString &path, const QString &archivePassword, ReadControl *control)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return unreadable(path + QStringLiteral(" not found"));
    switch (kindOf(path)) {
    case Kind::Csv: {
        QFile file(path);
        if (info.size() > MaxZipListBytes)
            return unreadable(info.fileName() + QStringLiteral(" is too large to import"));
        if (!file.open(QIODevice::ReadOnly))
            return unreadable(QStringLiteral("Unable to read ") + path);
        return readCsv(readCancellably(file, control), info.fileName(), control);
    }
    case Kind::Spreadsheet:
        return readSpreadsheet(path, control);
    case Kind::Zip:
        return readZipList(path, archivePassword, control);
    case Kind::Unknown:
        break;
    }
    return unreadable(QStringLiteral("File extension not recognised. Unable to continue"));
}

} // namespace WordLists
