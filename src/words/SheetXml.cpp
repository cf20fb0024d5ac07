/*
 * Pulls XML tokens one at a time from bytes held in m_data. That buffer is either a whole byte
 * array, or a window over a device that more() refills, dropping the bytes already scanned and
 * counting them in m_dropped. scan() works only on the held bytes and returns nullopt when a token
 * is not complete in them; next() then calls more() and scans again. name(), attributes and text
 * are views into m_data, so they are only valid until the next call to next(), because more()
 * moves the held bytes. readElement() and elementText() walk one element's subtree on top of
 * next() by counting depth.
 */
#include "words/SheetXml.h"

#include "core/util/TextUtils.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

// The index of `c` in `data` from `from`, or -1.
qsizetype find(QByteArrayView data, char c, qsizetype from)
{
    if (from >= data.size())
        return -1;
    // memchr searches only the bytes from `from` to the end; a start at or past the end gives -1.
    const void *at = std::memchr(data.data() + from, c, std::size_t(data.size() - from));
    return at ? static_cast<const char *>(at) - data.data() : -1;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

QByteArrayView localName(QByteArrayView name)
{
    // Example: "x:row" gives "row"; a name without a colon is returned unchanged.
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        if (name[i] == ':')
            return name.sliced(i + 1);
    }
    return name;
}

void appendUtf8(QByteArray &out, char32_t c)
{
    // Encodes one code point as 1 to 4 UTF-8 bytes. Example: U+00E9 gives 0xC3 0xA9.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The longest name between '&' and ';' that entity() reads ("#x10FFFF" and longer forms with
// leading zeros up to ten characters).
constexpr qsizetype MaxEntityName = 10;

// The character an entity between '&' and ';' stands for; nullopt for one this reader does not
// know (kept as written).
std::optional<char32_t> entity(QByteArrayView name)
{
    if (name == "lt")
        return U'<';
    if (name == "gt")
        return U'>';
    if (name == "amp")
        return U'&';
    if (name == "quot")
        return U'"';
    if (name == "apos")
        return U'\'';
    // Numeric references: "#65" is read as decimal and "#x41" as hex. Zero, values above 0x10FFFF
    // and the surrogate range are refused, so such text stays as written.
    if (name.size() < 2 || name.size() > 10 || name[0] != '#')
        return std::nullopt;
    const bool hex = name[1] == 'x';
    bool ok = false;
    const uint code = name.sliced(hex ? 2 : 1).toByteArray().toUInt(&ok, hex ? 16 : 10);
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return char32_t(code);
}

// Text as XML gives it: entities resolved (unless `cdata`), CR LF and CR read as LF.
QString decoded(QByteArrayView raw, bool cdata)
{
    // Fast path: with no CR, and no '&' outside CDATA, nothing changes, so the bytes are converted
    // directly.
    if (find(raw, '\r', 0) < 0 && (cdata || find(raw, '&', 0) < 0))
        return TextUtils::fromUtf8Text(raw);
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // Example: "a\r\nb\rc" becomes "a\nb\nc".
        if (c == '\r') {
            out += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
        } else if (c == '&' && !cdata) {
            // An entity this reader knows is short: its ';' is looked for only that far, so
            // text full of '&' is read in linear time.
            qsizetype semicolon
                = raw.sliced(i + 1, std::min<qsizetype>(MaxEntityName + 1, raw.size() - i - 1))
                      .indexOf(';');
            // The ';' index is relative to the slice and is shifted to an index into raw. Example:
            // "x&amp;y" with i=1 gives semicolon 5, name "amp", and the loop continues at 'y'.
            if (semicolon >= 0)
                semicolon += i + 1;
            const std::optional<char32_t> character
                = semicolon < 0 ? std::nullopt : entity(raw.sliced(i + 1, semicolon - i - 1));
            if (character) {
                appendUtf8(out, *character);
                i = semicolon;
            } else {
                // For an unknown or unterminated entity only the '&' is copied here; the bytes
                // after it are copied one by one as plain text.
                out += c;
            }
        } else {
            out += c;
        }
    }
    return TextUtils::fromUtf8Text(out);
}

} // namespace

SheetXml::SheetXml(const QByteArray &data)
    : m_data(data)
{
    const QByteArrayView view(m_data);
    // A UTF-16 part is converted once to UTF-8 without its mark. A UTF-8 mark is skipped by
    // starting at 3. m_atEnd stays true, so scan() treats the held bytes as the whole part.
    if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(view.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
        m_data = QString(decoder.decode(view.sliced(2))).toUtf8();
    } else if (view.startsWith("\xEF\xBB\xBF")) {
        m_pos = 3;
    }
}

// m_atEnd is false, so scan() asks for more bytes instead of ending.
SheetXml::SheetXml(QIODevice *device, qint64 expectedSize)
    : m_device(device)
    , m_expectedSize(expectedSize)
    , m_atEnd(false)
{ }

double SheetXml::fraction() const
{
    if (!m_device)
        return m_data.isEmpty() ? 1.0 : double(m_pos) / double(m_data.size());
    if (m_atEnd && m_pos >= m_data.size())
        return 1.0;
    // For a device, the bytes consumed (those dropped plus the position in the held bytes) are
    // divided by the expected size and capped at 1. An unknown size reads as 0 until the end.
    return m_expectedSize <= 0 ? 0.0
                               : std::min(1.0, double(m_dropped + m_pos) / double(m_expectedSize));
}

SheetXml::Token SheetXml::fail()
{
    m_error = true;
    return Token::Error;
}

bool SheetXml::more()
{
    // With no device there is never more to read, so the held bytes are final.
    if (m_atEnd || !m_device) {
        m_atEnd = true;
        return false;
    }
    // The bytes already scanned go; what is left is a token begun and not yet complete.
    m_data.remove(0, m_pos);
    m_dropped += m_pos;
    m_pos = 0;
    // Pieces grow with a token that needs many, so it is scanned again only a few times.
    constexpr qint64 Piece = 64 * 1024;
    QByteArray piece;
    // The lambda appends up to `wanted` bytes to the piece. A negative read marks an error and the
    // end, and zero marks the end; it returns true only when bytes arrived.
    const auto read = [&](qint64 wanted) {
        const qsizetype had = piece.size();
        piece.resize(had + qsizetype(wanted));
        const qint64 got = m_device->read(piece.data() + had, wanted);
        piece.truncate(had + qsizetype(std::max<qint64>(got, 0)));
        if (got < 0)
            fail();
        if (got <= 0)
            m_atEnd = true;
        return got > 0;
    };
    // Asking for at least as much as is already held means an unfinished 300 KB tag leads to a 300
    // KB read, so the held bytes double.
    if (!read(std::max<qint64>(Piece, m_data.size())))
        return false;
    if (!m_started) {
        // A byte order mark is looked for in the first three bytes.
        m_started = true;
        // A read may give fewer than three bytes, so reading goes on until there are three or the
        // device ends, and a mark cannot be missed.
        while (piece.size() < 3 && read(3 - piece.size())) { }
        const QByteArrayView view(piece);
        if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) {
            // The decoder is kept across pieces, so a UTF-16 unit split between two pieces is
            // still decoded whole.
            m_utf16.emplace(view.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                        : QStringConverter::Utf16BE);
            piece.remove(0, 2);
        } else if (view.startsWith("\xEF\xBB\xBF")) {
            piece.remove(0, 3);
        }
        if (m_error)
            return false;
    }
    if (m_utf16)
        m_data += QString(m_utf16->decode(piece)).toUtf8();
    else
        m_data += piece;
    return true;
}

bool SheetXml::overlong(qsizetype end) const
{
    // Only device input is limited; a byte array may hold tags of any length.
    return m_device && end - m_pos > MaxTagBytes;
}

std::optional<SheetXml::Token> SheetXml::incomplete(qsizetype start)
{
    // When the device has ended, or the unfinished token already exceeds MaxTagBytes, more bytes
    // cannot help, so this is an error; otherwise nullopt asks for more.
    if (m_atEnd || m_data.size() - start > MaxTagBytes)
        return fail();
    return std::nullopt;
}

qsizetype SheetXml::textCut() const
{
    const QByteArrayView data(m_data);
    qsizetype cut = data.size();
    // Not inside a character: step back over its continuation bytes and its first byte.
    qsizetype k = cut;
    int continuation = 0;
    // Example: the held bytes end with E2 82, the start of a 3-byte character. The loop steps over
    // 82, finds the lead E2 needing 3 bytes with only 2 present, and cuts before E2.
    while (k > m_pos && continuation < 3
           && (static_cast<unsigned char>(data[k - 1]) & 0xC0) == 0x80) {
        --k;
        ++continuation;
    }
    if (k > m_pos) {
        const auto lead = static_cast<unsigned char>(data[k - 1]);
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length > 1 && continuation + 1 < length)
            cut = k - 1;
    }
    // Not inside an entity: one that could still end after the cut begins before it.
    for (qsizetype j = cut - 1; j >= std::max(m_pos, cut - MaxEntityName - 1); --j) {
        if (data[j] == ';')
            break;
        if (data[j] == '&') {
            cut = j;
            break;
        }
    }
    // Not between the CR and LF of one line end.
    if (cut > m_pos && data[cut - 1] == '\r')
        --cut;
    // If the cut would leave nothing, all the held bytes are given, so the scan still moves
    // forward.
    return cut > m_pos ? cut : data.size();
}

SheetXml::Token SheetXml::next()
{
    if (m_error)
        return Token::Error;
    // A self-closing tag's end is returned before anything else is scanned.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        return Token::EndElement;
    }
    for (;;) {
        if (const std::optional<Token> token = scan())
            return *token;
        // When more() finds nothing without an error it sets m_atEnd, so the next scan() ends or
        // fails instead of waiting.
        more();
        if (m_error)
            return Token::Error;
    }
}

std::optional<SheetXml::Token> SheetXml::scan()
{
    const QByteArrayView data(m_data);
    const qsizetype size = data.size();
    // The loop ends only when every byte is scanned and no more can come; that is Token::End.
    while (m_pos < size || !m_atEnd) {
        if (m_pos >= size)
            return std::nullopt;
        if (data[m_pos] != '<') {
            qsizetype end = find(data, '<', m_pos);
            if (end < 0) {
                // Text without its end yet: a long one is given in pieces.
                constexpr qsizetype TextPiece = 64 * 1024;
                if (m_atEnd)
                    end = size;
                else if (size - m_pos >= TextPiece)
                    end = textCut();
                else
                    return std::nullopt;
            }
            m_text = data.sliced(m_pos, end - m_pos);
            m_cdata = false;
            m_pos = end;
            return Token::Text;
        }
        // A '<' as the last held byte cannot yet be classified.
        if (m_pos + 1 >= size)
            return incomplete(m_pos);
        const char second = data[m_pos + 1];
        if (second == '?') {
            const qsizetype end = data.indexOf("?>", m_pos);
            if (end < 0)
                return incomplete(m_pos);
            if (overlong(end + 2))
                return fail();
            m_pos = end + 2;
            continue;
        }
        if (second == '!') {
            const QByteArrayView rest = data.sliced(m_pos);
            const QByteArrayView comment("<!--");
            const QByteArrayView cdata("<![CDATA[");
            // Nine bytes, the length of "<![CDATA[", are needed to tell a comment from CDATA,
            // unless the input has ended.
            if (rest.size() < cdata.size() && !m_atEnd)
                return incomplete(m_pos);
            if (rest.startsWith(comment)) {
                const qsizetype end = data.indexOf("-->", m_pos + 4);
                if (end < 0)
                    return incomplete(m_pos);
                if (overlong(end + 3))
                    return fail();
                m_pos = end + 3;
                continue;
            }
            if (!rest.startsWith(cdata))
                return fail(); // a document type declaration could define entities of its own
            const qsizetype start = m_pos + 9;
            const qsizetype end = data.indexOf("]]>", start);
            if (end < 0)
                return incomplete(m_pos);
            if (overlong(end + 3))
                return fail();
            m_text = data.sliced(start, end - start);
            m_cdata = true;
            m_pos = end + 3;
            return Token::Text;
        }
        if (second == '/') {
            const qsizetype close = find(data, '>', m_pos);
            if (close < 0)
                return incomplete(m_pos);
            if (overlong(close + 1))
                return fail();
            const QByteArrayView name = data.sliced(m_pos + 2, close - m_pos - 2).trimmed();
            if (name.isEmpty())
                return fail();
            m_name = localName(name);
            m_pos = close + 1;
            return Token::EndElement;
        }
        // A start tag: its name, then attributes up to the '>' outside quotation marks.
        qsizetype i = m_pos + 1;
        // The name ends at whitespace, '/', '>' or '<'.
        while (i < size && !isSpace(data[i]) && data[i] != '/' && data[i] != '>' && data[i] != '<')
            ++i;
        if (i >= size)
            return incomplete(m_pos);
        const QByteArrayView name = data.sliced(m_pos + 1, i - m_pos - 1);
        if (name.isEmpty())
            return fail();
        const qsizetype attributesStart = i;
        // Quoted values are skipped whole, so a '>' inside one does not end the tag; a '<' outside
        // quotes is an error.
        for (; i < size && data[i] != '>'; ++i) {
            if (data[i] == '"' || data[i] == '\'') {
                const qsizetype quote = find(data, data[i], i + 1);
                if (quote < 0)
                    return incomplete(m_pos);
                i = quote;
            } else if (data[i] == '<') {
                return fail();
            }
        }
        if (i >= size)
            return incomplete(m_pos);
        if (overlong(i + 1))
            return fail();
        // Example: in "<br/>" the name stops at '/', which is also attributesStart, so the tag
        // closes itself with empty attributes and m_pendingEnd makes the next call return
        // EndElement.
        const bool selfClosing = data[i - 1] == '/' && i - 1 >= attributesStart;
        m_attributes = data.sliced(attributesStart, i - attributesStart - (selfClosing ? 1 : 0));
        m_name = localName(name);
        m_pendingEnd = selfClosing;
        m_pos = i + 1;
        return Token::StartElement;
    }
    return Token::End;
}

std::optional<QString> SheetXml::attribute(QByteArrayView wanted) const
{
    const std::optional<QByteArrayView> raw = rawAttribute(wanted);
    if (!raw)
        return std::nullopt;
    return decoded(*raw, false);
}

std::optional<QByteArrayView> SheetXml::rawAttribute(QByteArrayView wanted) const
{
    const QByteArrayView a = m_attributes;
    // Pairs are read in order. A malformed pair (no '=', no quote, or an unclosed quote) stops the
    // search with nullopt, even when the wanted name comes later. "r:id" matches "id".
    qsizetype i = 0;
    while (i < a.size()) {
        while (i < a.size() && isSpace(a[i]))
            ++i;
        const qsizetype nameStart = i;
        while (i < a.size() && a[i] != '=' && !isSpace(a[i]))
            ++i;
        const QByteArrayView name = a.sliced(nameStart, i - nameStart);
        while (i < a.size() && isSpace(a[i]))
            ++i;
        if (name.isEmpty() || i >= a.size() || a[i] != '=')
            return std::nullopt;
        ++i;
        while (i < a.size() && isSpace(a[i]))
            ++i;
        if (i >= a.size() || (a[i] != '"' && a[i] != '\''))
            return std::nullopt;
        const qsizetype close = find(a, a[i], i + 1);
        if (close < 0)
            return std::nullopt;
        if (localName(name) == wanted)
            return a.sliced(i + 1, close - i - 1);
        i = close + 1;
    }
    return std::nullopt;
}

QString SheetXml::text() const
{
    return decoded(m_text, m_cdata);
}

QString SheetXml::elementText(qsizetype maxCharacters)
{
    QString text;
    // Example: with maxCharacters 5, the texts "abc" and "defg" give "abcde"; later texts are
    // still read but add nothing.
    const auto add = [&] {
        if (text.size() < maxCharacters)
            text += this->text().left(maxCharacters - text.size());
    };
    if (!readElement([] { return false; }, add))
        return {};
    return text;
}

bool SheetXml::readElement(const std::function<bool()> &takeChild,
                           const std::function<void()> &onText)
{
    // Depth 1 is the element just started. Each child that is not taken adds one and each end tag
    // removes one, so reaching 0 means its own end tag. A self-closing child's start and pending
    // end cancel out. A child taken by takeChild must be read through its end tag.
    int depth = 1;
    while (depth > 0 && !m_error) {
        switch (next()) {
        case Token::StartElement:
            if (!takeChild())
                ++depth;
            break;
        case Token::EndElement:
            --depth;
            break;
        case Token::Text:
            if (onText)
                onText();
            break;
        case Token::End:
        // Reaching the end of input before the element's end tag counts as an error.
        case Token::Error:
            m_error = true;
            break;
        }
    }
    return !m_error;
}
