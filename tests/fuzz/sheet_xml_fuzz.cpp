// libFuzzer target for the XML reader of .xlsx workbooks. Every input must be read to its end or
// to an error without a fault; read from a device in small pieces it must give what it gives read
// whole; where Qt's XML reader also takes the input as a well-formed UTF-8 document, both must
// see the same elements and the same text in them.
#include "fuzz/FuzzSupport.h"
#include "words/SheetXml.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Start and end tags as "<name" and ">name", the text between them merged and shown as "'text",
// empty text left out.
struct Events
{
    QStringList list;
    QString text;
    int depth = 0;

    void addText(const QString &t)
    {
        if (depth > 0)
            text += t;
    }
    void tag(QChar kind, QStringView name)
    {
        if (!text.isEmpty())
            list << QLatin1Char('\'') + text;
        text.clear();
        list << kind + name.toString();
    }
};

// Gives its bytes a few at a time, as a ZIP entry gives them in larger pieces.
class PieceDevice : public QIODevice
{
public:
    PieceDevice(const QByteArray &data, qint64 piece)
        : m_data(data)
        , m_piece(piece)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min({ maxSize, m_piece, qint64(m_data.size()) - m_pos });
        std::copy_n(m_data.constData() + m_pos, n, data);
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_piece;
    qint64 m_pos = 0;
};

std::optional<QStringList> ours(SheetXml &xml)
{
    Events events;
    for (;;) {
        switch (xml.next()) {
        case SheetXml::Token::StartElement:
            events.tag(u'<', QString::fromUtf8(xml.name()));
            ++events.depth;
            (void)xml.attribute("r");
            break;
        case SheetXml::Token::EndElement:
            events.tag(u'>', QString::fromUtf8(xml.name()));
            --events.depth;
            break;
        case SheetXml::Token::Text:
            events.addText(xml.text());
            break;
        case SheetXml::Token::Error:
            return std::nullopt;
        case SheetXml::Token::End:
            return events.list;
        }
    }
}

std::optional<QStringList> ours(const QByteArray &data)
{
    SheetXml xml(data);
    return ours(xml);
}

std::optional<QStringList> qts(const QByteArray &data)
{
    QXmlStreamReader xml(data);
    Events events;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            events.tag(u'<', xml.name());
            ++events.depth;
            break;
        case QXmlStreamReader::EndElement:
            events.tag(u'>', xml.name());
            --events.depth;
            break;
        case QXmlStreamReader::Characters:
            events.addText(xml.text().toString());
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        default:
            break;
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return events.list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const std::optional<QStringList> mine = ours(bytes);

    // Inputs here are far below the longest tag a device may give, so pieces change nothing.
    PieceDevice device(bytes, bytes.isEmpty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 7);
    SheetXml inPieces(&device, bytes.size());
    FuzzSupport::check(ours(inPieces) == mine, "sheet_xml_fuzz",
                       "read in pieces, the elements or texts differ from a whole read");

    // The element text of the first element: a nested walk that must end where the scan does.
    SheetXml nested(bytes);
    if (nested.next() == SheetXml::Token::StartElement)
        (void)nested.elementText();

    QStringDecoder utf8(QStringConverter::Utf8);
    (void)utf8.decode(bytes);
    if (!mine || utf8.hasError() || bytes.startsWith("\xEF\xBB\xBF"))
        return 0;
    const std::optional<QStringList> theirs = qts(bytes);
    if (theirs)
        FuzzSupport::check(*mine == *theirs, "sheet_xml_fuzz",
                           "the elements or texts differ from Qt's XML reader");
    return 0;
}
