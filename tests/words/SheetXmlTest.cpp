#include "words/SheetXml.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The tokens of a document written out: "<name>", "</name>", "'text'", and "!" for an error.
QString tokens(const QByteArray &xml)
{
    SheetXml reader(xml);
    QStringList out;
    for (;;) {
        switch (reader.next()) {
        case SheetXml::Token::StartElement:
            out << QStringLiteral("<%1>").arg(QString::fromUtf8(reader.name()));
            break;
        case SheetXml::Token::EndElement:
            out << QStringLiteral("</%1>").arg(QString::fromUtf8(reader.name()));
            break;
        case SheetXml::Token::Text:
            out << QLatin1Char('\'') + reader.text() + QLatin1Char('\'');
            break;
        case SheetXml::Token::Error:
            out << QStringLiteral("!");
            return out.join(QLatin1Char(' '));
        case SheetXml::Token::End:
            return out.join(QLatin1Char(' '));
        }
    }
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
    EXPECT_EQ(tokens(GetParam().xml), QString::fromUtf8(GetParam().tokens)) << GetParam().xml;
}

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
        TokenCase { "<t><![CDATA[a]]>\xEF\xBB\xBF\r</t>", "<t> 'a' '\uFEFF\n' </t>" },
        TokenCase { "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "!" },
        TokenCase { "<a><b", "<a> !" }, TokenCase { "<a x=\"1>", "!" },
        TokenCase { "<a></", "<a> !" }, TokenCase { "<>", "!" },
        TokenCase { "<a><!-- open", "<a> !" }, TokenCase { "<a><![CDATA[x", "<a> !" }));

TEST(SheetXml, AttributesByLocalNameWithEntities)
{
    SheetXml reader(R"(<c r = "A1" x:t='s' v="a &amp; b" empty=""/>)");
    ASSERT_EQ(reader.next(), SheetXml::Token::StartElement);
    EXPECT_EQ(reader.attribute("r"), QStringLiteral("A1"));
    EXPECT_EQ(reader.attribute("t"), QStringLiteral("s"));
    EXPECT_EQ(reader.attribute("v"), QStringLiteral("a & b"));
    EXPECT_EQ(reader.attribute("empty"), QString());
    EXPECT_EQ(reader.attribute("missing"), std::nullopt);
}

TEST(SheetXml, ElementTextGathersTheTextBelowAndEndsOnTheEndTag)
{
    SheetXml reader("<si><r><t>ca</t></r><r><t>sa</t></r></si><next/>");
    ASSERT_EQ(reader.next(), SheetXml::Token::StartElement);
    EXPECT_EQ(reader.elementText(), QStringLiteral("casa"));
    EXPECT_EQ(reader.name(), "si");
    ASSERT_EQ(reader.next(), SheetXml::Token::StartElement);
    EXPECT_EQ(reader.name(), "next");

    SheetXml cut("<si><t>ca");
    ASSERT_EQ(cut.next(), SheetXml::Token::StartElement);
    EXPECT_EQ(cut.elementText(), QString());
    EXPECT_TRUE(cut.hasError());
}

TEST(SheetXml, Utf16PartsAreRead)
{
    const QString text = QStringLiteral("<t>\u00e9t\u00e9</t>");
    QByteArray le("\xFF\xFE");
    le.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(tokens(le), QStringLiteral("<t> '\u00e9t\u00e9' </t>"));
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
    ASSERT_EQ(text.size(), many.size() + 2 + 15);
    EXPECT_EQ(text.count(QLatin1Char('&')), many.size() + 2);
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("&\u20AC&ampxxxxxxxxxx;")));
}

} // namespace
