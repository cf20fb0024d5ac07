#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

// A fast reader of the XML parts of an .xlsx workbook (worksheets, shared strings), which are
// large and plain: elements, attributes, text, the five named entities, character references and
// CDATA sections. Comments, processing instructions and the declaration are skipped; a document
// type declaration or a tag left open ends the scan with an error, an unknown entity is kept as
// written. It checks no more than it needs to read safely: an end tag is not matched against its
// start tag. Names are given without their namespace prefix. The text must be UTF-8 (a part with a
// UTF-16 byte order mark is converted first).
class SheetXml
{
public:
    enum class Token { StartElement, EndElement, Text, End, Error };

    explicit SheetXml(const QByteArray &data);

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
    // the last token read. Empty on an error.
    QString elementText();
    // Reads up to the end tag of the element just started. `takeChild` is called at the start of
    // each element below it and returns true when it has read that element to its end itself;
    // `onText`, if given, is called at each text below it. False on an error.
    bool readElement(const std::function<bool()> &takeChild,
                     const std::function<void()> &onText = {});
    bool hasError() const { return m_error; }
    // How much of the text has been read, 0 to 1.
    double fraction() const
    {
        return m_data.isEmpty() ? 1.0 : double(m_pos) / double(m_data.size());
    }

private:
    Token fail();
    bool skipPast(QByteArrayView terminator);

    QByteArray m_data;
    qsizetype m_pos = 0;
    QByteArrayView m_name;
    QByteArrayView m_attributes; // the raw attribute text of the last start tag
    QByteArrayView m_text; // raw text of the last Text token
    bool m_cdata = false; // m_text is a CDATA section, taken as it stands
    bool m_pendingEnd = false; // the last start tag closed itself
    bool m_error = false;
};
