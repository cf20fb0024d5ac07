#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <QStringDecoder>

#include <functional>
#include <limits>
#include <optional>

class QIODevice;

// A fast reader of the XML parts of an .xlsx workbook (worksheets, shared strings), which are
// large and plain: elements, attributes, text, the five named entities, character references and
// CDATA sections. Comments, processing instructions and the declaration are skipped; a document
// type declaration or a tag left open ends the scan with an error, an unknown entity is kept as
// written. It checks no more than it needs to read safely: an end tag is not matched against its
// start tag. Names are given without their namespace prefix. The text must be UTF-8 (a part with a
// UTF-16 byte order mark is converted first).
//
// Read from a device, only a small window of the part is held: a long text comes as several Text
// tokens in a row (never cut inside a character, an entity or a line end), and a tag, comment or
// CDATA section longer than MaxTagBytes ends the scan with an error, as does a failing device.
class SheetXml
{
public:
    enum class Token { StartElement, EndElement, Text, End, Error };

    // The longest tag, comment, processing instruction or CDATA section read from a device.
    static constexpr qsizetype MaxTagBytes = 1 << 20;

    explicit SheetXml(const QByteArray &data);
    // Reads `device` (open, and left open) in pieces as the scan needs them; `expectedSize` is
    // only used for fraction() (0 when not known).
    SheetXml(QIODevice *device, qint64 expectedSize);

    Token next();
    // The local name of the element of the last start or end tag.
    QByteArrayView name() const { return m_name; }
    // An attribute of the last start tag by its local name, entities resolved.
    std::optional<QString> attribute(QByteArrayView localName) const;
    // The same as written, entities left alone: for values that hold none (cell references and
    // types), read without making a string.
    std::optional<QByteArrayView> rawAttribute(QByteArrayView localName) const;
    // The text of the last Text token, entities resolved and line ends as "\n".
    QString text() const;
    // The text of everything below the element just started, up to its end tag, which is then
    // the last token read. Empty on an error. Text past `maxCharacters` is read and dropped.
    QString elementText(qsizetype maxCharacters = std::numeric_limits<qsizetype>::max());
    // Reads up to the end tag of the element just started. `takeChild` is called at the start of
    // each element below it and returns true when it has read that element to its end itself;
    // `onText`, if given, is called at each text below it. False on an error.
    bool readElement(const std::function<bool()> &takeChild,
                     const std::function<void()> &onText = {});
    bool hasError() const { return m_error; }
    // How much of the text has been read, 0 to 1.
    double fraction() const;

private:
    Token fail();
    // The next token from the bytes held, or nullopt when it needs more of them.
    std::optional<Token> scan();
    // What scan() gives for a token that the bytes held, from `start` on, do not complete.
    std::optional<Token> incomplete(qsizetype start);
    // Whether a tag, comment or CDATA section from m_pos to `end` is longer than a device may
    // give.
    bool overlong(qsizetype end) const;
    // Reads the next piece of the device; false when there is nothing more.
    bool more();
    // Where a text without its end in the bytes held can be cut.
    qsizetype textCut() const;

    QByteArray m_data;
    qsizetype m_pos = 0;
    QIODevice *m_device = nullptr;
    qint64 m_expectedSize = 0;
    qint64 m_dropped = 0; // bytes of the device read and no longer held
    bool m_atEnd = true; // m_data holds all there is
    bool m_started = false; // the device's first piece was read
    std::optional<QStringDecoder> m_utf16; // a device's UTF-16 text, converted as it is read
    QByteArrayView m_name;
    QByteArrayView m_attributes; // the raw attribute text of the last start tag
    QByteArrayView m_text; // raw text of the last Text token
    bool m_cdata = false; // m_text is a CDATA section, taken as it stands
    bool m_pendingEnd = false; // the last start tag closed itself
    bool m_error = false;
};
