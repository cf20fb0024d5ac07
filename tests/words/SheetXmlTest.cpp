/*
 * Tests SheetXml, a pull reader for spreadsheet XML driven by next(), which yields start and end
 * tags, text, errors and the end of input, along with names, attributes and text. `tokens` turns
 * one whole read into a line that the parameterised cases compare. Each case is read once from
 * memory and again through PieceDevice in pieces of 1, 3 and 7 bytes, so the result must not
 * depend on where the input is split. The other tests cover attributes, elementText, UTF-16 input,
 * long text delivered in several Text tokens, the tag size limit and a failing device.
 */
#include "words/SheetXml.h"

#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// A device that gives its bytes at most `piece` at a time, and fails after `failAfter` of them
// when that is not negative.
class PieceDevice : public QIODevice
{
public:
    // Unbuffered makes each read ask readData directly, so largestRead records the sizes SheetXml
    // itself requested.
    PieceDevice(QByteArray data, qint64 piece, qint64 failAfter = -1)
        : m_data(std::move(data))
        , m_piece(piece)
        , m_failAfter(failAfter)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Sequential, so the reader cannot seek or ask the device for its size. The size is passed to
    // SheetXml instead.
    bool isSequential() const override { return true; }
    qint64 largestRead = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        largestRead = std::max(largestRead, maxSize);
        // Once the position reaches failAfter, every further read fails with -1.
        if (m_failAfter >= 0 && m_pos >= m_failAfter)
            return -1;
        // Smallest of the request, the piece and what is left. At the end of the data it is 0.
        const qint64 n = std::min({ maxSize, m_piece, qint64(m_data.size()) - m_pos });
        std::memcpy(data, m_data.constData() + m_pos, std::size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_piece;
    qint64 m_failAfter;
    qint64 m_pos = 0;
};

// The tokens of a document written out: "<name>", "</name>", "'text'", and "!" for an error.
// Texts that follow each other are written as one.
QString tokens(SheetXml &reader)
{
    QStringList out;
    // True while the last entry is a text that still lacks its closing quote.
    bool inText = false;
    for (;;) {
        const SheetXml::Token token = reader.next();
        // Any token other than Text first closes an open text.
        if (token != SheetXml::Token::Text && inText) {
            out.last() += QLatin1Char('\'');
            inText = false;
        }
        switch (token) {
        case SheetXml::Token::StartElement:
            out << QStringLiteral("<%1>").arg(QString::fromUtf8(reader.name()));
            break;
        case SheetXml::Token::EndElement:
            out << QStringLiteral("</%1>").arg(QString::fromUtf8(reader.name()));
            break;
        case SheetXml::Token::Text:
            // Adjacent Text tokens join into one entry, so however the reader splits text the line
            // comes out the same.
            if (inText)
                out.last() += reader.text();
            else
                out << QLatin1Char('\'') + reader.text();
            inText = true;
            break;
        case SheetXml::Token::Error:
            out << QStringLiteral("!");
            return out.join(QLatin1Char(' '));
        case SheetXml::Token::End:
            return out.join(QLatin1Char(' '));
        }
    }
}

QString tokens(const QByteArray &xml)
{
    SheetXml reader(xml);
    return tokens(reader);
}

// The same read from a device a few bytes at a time.
QString tokensInPieces(const QByteArray &xml, qint64 piece)
{
    PieceDevice device(xml, piece);
    // Reading from a device needs the document size in bytes. The long-text test below passes 0 as
    // well.
    SheetXml reader(&device, xml.size());
    return tokens(reader);
}

struct TokenCase
{
    const char *xml;
    const char *tokens;
};

class SheetXmlTokens : public ::testing::TestWithParam<TokenCase>
{
};

TEST_P(SheetXmlTokens, ReadAsXmlGivesThem)
{
    const QString expected = QString::fromUtf8(GetParam().tokens);
    EXPECT_EQ(tokens(GetParam().xml), expected) << GetParam().xml;
    // Pieces of 1, 3 and 7 bytes split tags, entities, multi-byte characters and CR LF pairs at
    // different offsets.
    for (const qint64 piece : { 1, 3, 7 })
        EXPECT_EQ(tokensInPieces(GetParam().xml, piece), expected)
            << GetParam().xml << " in pieces of " << piece;
}

// The cases show that prefixes are dropped from names and that a self-closing tag yields a start
// and an end. Declarations, comments and processing instructions give no token. The five named
// entities and numeric references are decoded, while unknown names, &#0;, a surrogate reference
// and an unended &amp stay as written. CR LF and lone CR become LF, and CDATA is taken literally.
// A DOCTYPE is an error, and cut-off input fails after the tokens already read.
INSTANTIATE_TEST_SUITE_P(
    Documents, SheetXmlTokens,
    ::testing::Values(
        TokenCase { R"(<?xml version="1.0"?><a><b x="1"/>t</a>)", "<a> <b> </b> 't' </a>" },
        TokenCase { "<x:si><x:t>a</x:t></x:si>", "<si> <t> 'a' </t> </si>" },
        TokenCase { "<t>&lt;&gt;&amp;&quot;&apos;&#233;&#x20AC;&#x1F600;</t>",
                    "<t> '<>&\"'\u00e9\u20ac\U0001F600' </t>" },
        TokenCase { "<t>&nbsp; &#0; &#xD800; &amp</t>", "<t> '&nbsp; &#0; &#xD800; &amp' </t>" },
        TokenCase { "<t>one\r\ntwo\rthree</t>", "<t> 'one\ntwo\nthree' </t>" },
        TokenCase { "<t><![CDATA[<b>&amp;</b>]]></t>", "<t> '<b>&amp;</b>' </t>" },
        TokenCase { "<a><!-- <b> --><?pi <c>?></a>", "<a> </a>" },
        TokenCase { "<a title='x > y'/>", "<a> </a>" },
        TokenCase { "\xEF\xBB\xBF<a>\xC3\xA9</a>", "<a> '\u00e9' </a>" },
        // U+FEFF inside the document is text, also where a piece of text begins with it.
        TokenCase { "<t>\xEF\xBB\xBF"
                    "a</t>",
                    "<t> '\uFEFFa' </t>" },
        TokenCase { "<t><![CDATA[a]]>\xEF\xBB\xBF\r</t>", "<t> 'a\uFEFF\n' </t>" },
        TokenCase { "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "!" },
        TokenCase { "<a><b", "<a> !" }, TokenCase { "<a x=\"1>", "!" },
        TokenCase { "<a></", "<a> !" }, TokenCase { "<>", "!" },
        TokenCase { "<a><!-- open", "<a> !" }, TokenCase { "<a><![CDATA[x", "<a> !" }));

TEST(SheetXml, AttributesByLocalNameWithEntities)
{
    // Blanks around '=', either quote and a prefixed name are accepted, and entities in values are
    // decoded.
    SheetXml reader(R"(<c r = "A1" x:t='s' v="a &amp; b" empty=""/>)");
    ASSERT_EQ(reader.next(), SheetXml::Token::StartElement);
    EXPECT_EQ(reader.attribute("r"), QStringLiteral("A1"));
    EXPECT_EQ(reader.attribute("t"), QStringLiteral("s"));
    EXPECT_EQ(reader.attribute("v"), QStringLiteral("a & b"));
    // A present but empty attribute gives an empty string, while a missing one gives std::nullopt.
    EXPECT_EQ(reader.attribute("empty"), QString());
    EXPECT_EQ(reader.attribute("missing"), std::nullopt);
}

TEST(SheetXml, ElementTextGathersTheTextBelowAndEndsOnTheEndTag)
{
    SheetXml reader("<si><r><t>ca</t></r><r><t>sa</t></r></si><next/>");
    ASSERT_EQ(reader.next(), SheetXml::Token::StartElement);
    // All text below the element is joined, and reading ends on its end tag. name() still gives
    // "si", and the next token is the sibling.
    EXPECT_EQ(reader.elementText(), QStringLiteral("casa"));
    EXPECT_EQ(reader.name(), "si");
    ASSERT_EQ(reader.next(), SheetXml::Token::StartElement);
    EXPECT_EQ(reader.name(), "next");

    SheetXml cut("<si><t>ca");
    ASSERT_EQ(cut.next(), SheetXml::Token::StartElement);
    // An unended element gives an empty text and leaves the reader in error.
    EXPECT_EQ(cut.elementText(), QString());
    EXPECT_TRUE(cut.hasError());
}

TEST(SheetXml, Utf16PartsAreRead)
{
    const QString text = QStringLiteral("<t>\u00e9t\u00e9</t>");
    // The UTF-16 text is preceded by a little-endian byte-order mark, and its code units are
    // copied in host order.
    QByteArray le("\xFF\xFE");
    le.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(tokens(le), QStringLiteral("<t> '\u00e9t\u00e9' </t>"));
}

TEST(SheetXml, ALongTextFromADeviceComesInPiecesThatJoinToIt)
{
    // Characters of one to four bytes, entities and line ends at every offset of the pieces.
    QByteArray text;
    QString expected;
    const std::pair<const char *, const char16_t *> parts[] = {
        { "a", u"a" },     { "\xC3\xA9", u"\u00e9" },      { "\xE2\x82\xAC", u"\u20ac" },
        { "&amp;", u"&" }, { "&#x1F600;", u"\U0001F600" }, { "\r\n", u"\n" },
        { "\r", u"\n" },   { "&bogus", u"&bogus" },        { "\xF0\x9F\x98\x80", u"\U0001F600" },
    };
    for (int i = 0; text.size() < 600 * 1024; ++i) {
        // (i * 7 + i / 9) % 9 varies the order of the parts. For example, i = 0, 1, 2 and 9 give
        // parts 0, 7, 5 and 1, so each kind lands at many offsets.
        const auto &[raw, read] = parts[(i * 7 + i / 9) % std::size(parts)];
        text += raw;
        expected += QString::fromUtf16(read);
    }
    const QByteArray xml = "<t>" + text + "</t>";
    // Pieces of 1000 bytes, just over 64 KiB and 1 MiB, the last larger than any single read the
    // reader may ask for.
    for (const qint64 piece : { 1000, 64 * 1024 + 1, 1 << 20 }) {
        PieceDevice device(xml, piece);
        SheetXml reader(&device, xml.size());
        ASSERT_EQ(reader.next(), SheetXml::Token::StartElement);
        QString read;
        int pieces = 0;
        SheetXml::Token token;
        while ((token = reader.next()) == SheetXml::Token::Text) {
            read += reader.text();
            ++pieces;
        }
        EXPECT_EQ(token, SheetXml::Token::EndElement);
        // A text of over 600 KiB must come in several Text tokens, not as one.
        EXPECT_GT(pieces, 4) << "read in pieces of " << piece;
        EXPECT_EQ(read, expected) << "read in pieces of " << piece;
        // Even when the device offers 1 MiB at once, the reader never requests that much.
        EXPECT_LT(device.largestRead, 1 << 20);
        EXPECT_EQ(reader.next(), SheetXml::Token::End);
        // Once the end is read, fraction() reports the whole of the given size as consumed.
        EXPECT_DOUBLE_EQ(reader.fraction(), 1.0);
    }

    // elementText keeps what it is asked to keep of it, and reads to the end tag all the same.
    PieceDevice device("<si>" + xml + "<t>more</t></si><next/>", 4096);
    SheetXml reader(&device, 0);
    ASSERT_EQ(reader.next(), SheetXml::Token::StartElement);
    // elementText(10) keeps the first 10 characters, yet it consumes everything up to the end tag
    // of "si", including the later <t>.
    EXPECT_EQ(reader.elementText(10), expected.left(10));
    EXPECT_EQ(reader.name(), "si");
    ASSERT_EQ(reader.next(), SheetXml::Token::StartElement);
    EXPECT_EQ(reader.name(), "next");
}

TEST(SheetXml, FromADeviceOverlongTagsAndAFailingDeviceAreErrors)
{
    const QByteArray longAttribute
        = "<a><c v=\"" + QByteArray(SheetXml::MaxTagBytes, 'x') + "\"/></a>";
    const QByteArray longComment = "<a><!--" + QByteArray(SheetXml::MaxTagBytes, 'x') + "--></a>";
    for (const QByteArray &xml : { longAttribute, longComment }) {
        // From a device the overlong tag is an error after "<a>".
        EXPECT_EQ(tokensInPieces(xml, 64 * 1024), QStringLiteral("<a> !"));
        EXPECT_NE(tokens(xml), QStringLiteral("<a> !")); // whole in memory, it is read
    }

    const QByteArray xml = "<a><b>" + QByteArray(300 * 1024, 'x') + "</b></a>";
    // The device fails after 100 KiB of the 300 KiB text, while the reader is still inside <b>.
    PieceDevice failing(xml, 4096, 100 * 1024);
    SheetXml reader(&failing, xml.size());
    SheetXml::Token token;
    // Reads until the read stops, and it must stop with Error, not End.
    while ((token = reader.next()) != SheetXml::Token::Error && token != SheetXml::Token::End) { }
    EXPECT_EQ(token, SheetXml::Token::Error);
    EXPECT_TRUE(reader.hasError());
}

TEST(SheetXml, TextFullOfAmpersandsKeepsThemAndStillReadsEntities)
{
    // A million '&' without ';' (a hostile shared string): each stays as written, an entity
    // after them still counts, and one whose ';' comes too late for any known name is kept.
    const QByteArray many(1000000, '&');
    SheetXml reader("<t>" + many + "&amp;&#x20AC;&ampxxxxxxxxxx;</t>");
    ASSERT_EQ(reader.next(), SheetXml::Token::StartElement);
    ASSERT_EQ(reader.next(), SheetXml::Token::Text);
    const QString text = reader.text();
    // "&amp;" and "&#x20AC;" give one character each, and the last entity stays as its 15 written
    // characters: 1 + 3 + 10 + 1.
    ASSERT_EQ(text.size(), many.size() + 2 + 15);
    // One '&' from each input ampersand, one decoded from "&amp;" and the one that begins the kept
    // entity.
    EXPECT_EQ(text.count(QLatin1Char('&')), many.size() + 2);
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("&\u20AC&ampxxxxxxxxxx;")));
}

} // namespace
