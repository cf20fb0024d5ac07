/*
 * Pins down IniDocument, which keeps every line it reads, including comments, blank lines and
 * lines that are not entries, and writes them back as UTF-8 with LF endings. Sections and keys are
 * looked up without regard to case, and only the first section with a given name is used. Setters
 * refuse names and values that would change the file's layout and then leave the document
 * untouched. encodeValue and decodeValue carry any text through a value. load and save read a file
 * and replace it as a whole.
 */
#include "controls/IniDocument.h"

#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace { } // namespace

TEST(IniDocumentParsing, ReadsCrLfAndKeepsCommentsAndUntouchedLines)
{
    // The spaces around Primary's key and value are trimmed for lookup, but the line is written
    // back with them.
    const QByteArray source = "; written by the installer\r\n"
                              "[General]\r\n"
                              "Primary = English \r\n"
                              "; the version below is checked at start\r\n"
                              "Version=1.2\r\n"
                              "\r\n"
                              "[Paths]\r\n"
                              "Path=/opt/glossarion\r\n";
    IniDocument doc = IniDocument::fromBytes(source);

    EXPECT_EQ(doc.value("General", "Primary"), QString("English"));
    EXPECT_EQ(doc.value("General", "Version"), QString("1.2"));
    EXPECT_EQ(doc.value("Paths", "Path"), QString("/opt/glossarion"));

    // Only the changed line is rewritten; every CRLF in the output becomes LF.
    ASSERT_TRUE(doc.setValue("General", "Version", "1.3"));
    EXPECT_EQ(doc.toBytes(),
              QByteArray("; written by the installer\n"
                         "[General]\n"
                         "Primary = English \n"
                         "; the version below is checked at start\n"
                         "Version=1.3\n"
                         "\n"
                         "[Paths]\n"
                         "Path=/opt/glossarion\n"));
}

TEST(IniDocumentParsing, LinesThatAreNotEntries)
{
    // The entry before any section belongs to no section. The header '[ Main ]' names Main, with
    // its spaces trimmed.
    const IniDocument doc = IniDocument::fromText("Stray=before any section\n"
                                                  "[ Main ]\n"
                                                  ";Commented=1\n"
                                                  "no equals sign here\n"
                                                  "=no key\n"
                                                  "Key=a=b\n"
                                                  "Empty=\n");
    EXPECT_EQ(doc.sectionNames(), QStringList { "Main" });
    EXPECT_EQ(doc.value("Main", "Stray"), std::nullopt);
    EXPECT_EQ(doc.value("Main", ";Commented"), std::nullopt);
    EXPECT_EQ(doc.value("Main", "Key"), QString("a=b"));
    // An empty value is found as an empty string, unlike a missing key, which gives nullopt.
    EXPECT_EQ(doc.value("Main", "Empty"), QString(""));
    // Only real entries are listed, split at the first '='. The line with an empty key and the
    // line with no '=' are kept in the text but are not entries.
    EXPECT_EQ(doc.sectionEntries("Main"),
              (IniDocument::Entries { { "Key", "a=b" }, { "Empty", "" } }));
    // Everything is written back as it was read.
    EXPECT_EQ(doc.toText(),
              "Stray=before any section\n[ Main ]\n;Commented=1\n"
              "no equals sign here\n=no key\nKey=a=b\nEmpty=\n");
}

TEST(IniDocumentParsing, TextEncodings)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const QString expected = QString::fromUtf8("caf\xC3\xA9");
    // Builds a UTF-16 file: an FF FE byte order mark followed by the string's 16-bit units, two
    // bytes per character.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2)
        + QByteArray(reinterpret_cast<const char *>(
                         QString("[S]\r\nK=" + expected + "\r\n").utf16()),
                     2 * QString("[S]\r\nK=" + expected + "\r\n").size());
    // Each case holds the same text in a different encoding. Bytes that are not UTF-8 and carry no
    // byte order mark are read as Latin-1.
    const Case cases[] = {
        { "utf-8", "[S]\nK=caf\xC3\xA9\n" },
        { "utf-8 with byte order mark", "\xEF\xBB\xBF[S]\nK=caf\xC3\xA9\n" },
        { "utf-16 with byte order mark", utf16 },
        { "latin-1", "[S]\nK=caf\xE9\n" },
    };
    for (const Case &c : cases) {
        const IniDocument doc = IniDocument::fromBytes(c.bytes);
        EXPECT_EQ(doc.value("S", "K"), expected) << c.name;
        // Whatever the input encoding, the output is UTF-8 with no byte order mark and with LF
        // endings.
        EXPECT_EQ(doc.toBytes(), QByteArray("[S]\nK=caf\xC3\xA9\n")) << c.name;
    }
}

// What the file can hold must survive its writing: a lone CR ends a line, so no value holds one;
// a UTF-16 character without its pair becomes U+FFFD, which UTF-8 can carry.
TEST(IniDocumentParsing, LoneCarriageReturnsAndUnpairedSurrogates)
{
    // Three lines: each lone CR and the final CRLF end one line.
    const IniDocument doc = IniDocument::fromBytes("[S]\rK=118\rL=2\r\n");
    EXPECT_EQ(doc.value("S", "K"), QString("118"));
    EXPECT_EQ(doc.value("S", "L"), QString("2"));
    EXPECT_EQ(doc.toBytes(), QByteArray("[S]\nK=118\nL=2\n"));

    // 0xD800 and 0xDC00 are each unpaired because 'x' sits between them, so each becomes U+FFFD.
    const char16_t units[] = { u'[', u'S', u']', u'\n', u'K', u'=', 0xD800, u'x', 0xDC00, u'\n' };
    const IniDocument utf16
        = IniDocument::fromBytes(QByteArray("\xFF\xFE", 2)
                                 + QByteArray(reinterpret_cast<const char *>(units), sizeof units));
    const QString expected = QStringLiteral("\uFFFDx\uFFFD");
    EXPECT_EQ(utf16.value("S", "K"), expected);
    // Reading the written bytes back gives the same value, so the replacement characters survive a
    // save.
    EXPECT_EQ(IniDocument::fromBytes(utf16.toBytes()).value("S", "K"), expected);
}

TEST(IniDocumentNames, SectionsAndKeysMatchWithoutCaseAndKeepTheFirstSpelling)
{
    IniDocument doc = IniDocument::fromText("[Learner\\General\\Sounds]\nEnabled=1\n");
    EXPECT_EQ(doc.value("learner\\general\\sounds", "ENABLED"), QString("1"));
    EXPECT_TRUE(doc.hasSection("LEARNER\\GENERAL\\SOUNDS"));

    // The three calls spell the names differently and all reach the one section. Enabled keeps its
    // first spelling, and the second setting of Correct updates the line the first one added
    // rather than adding another.
    ASSERT_TRUE(doc.setValue("LEARNER\\general\\SOUNDS", "enabled", "0"));
    ASSERT_TRUE(doc.setValue("learner\\GENERAL\\sounds", "Correct", "Till"));
    ASSERT_TRUE(doc.setValue("Learner\\General\\Sounds", "CORRECT", "Gasp"));
    EXPECT_EQ(doc.toText(), "[Learner\\General\\Sounds]\nEnabled=0\nCorrect=Gasp\n");
}

TEST(IniDocumentNames, BackslashSectionsAreLiteralAndDistinct)
{
    IniDocument doc;
    // The backslash is part of the name, not nesting, so the longer name is a separate section
    // with its own entries.
    ASSERT_TRUE(doc.setValue("Learner\\English-Spanish", "TestType", "multiplechoice"));
    ASSERT_TRUE(doc.setValue("Learner\\English-Spanish\\Practice", "Gap", "2"));
    ASSERT_TRUE(doc.setValue("Learner\\English-Spanish", "TkEnabled", "1"));

    // A new section is appended after a blank line. TkEnabled joins its own section rather than
    // following the later one.
    EXPECT_EQ(doc.toText(),
              "[Learner\\English-Spanish]\nTestType=multiplechoice\nTkEnabled=1\n"
              "\n[Learner\\English-Spanish\\Practice]\nGap=2\n");
    EXPECT_EQ(doc.value("Learner\\English-Spanish", "Gap"), std::nullopt);
    EXPECT_EQ(doc.value("Learner", "TestType"), std::nullopt);
}

TEST(IniDocumentNames, FirstOfTwoSectionsWithOneNameIsUsed)
{
    // [A] and [a] have the same name. The second is kept in the text but is ignored by lookups,
    // setters and the list of names.
    IniDocument doc = IniDocument::fromText("[A]\nK=first\n[a]\nK=second\nOnly=later\n");
    EXPECT_EQ(doc.value("A", "K"), QString("first"));
    EXPECT_EQ(doc.value("A", "Only"), std::nullopt);
    EXPECT_EQ(doc.sectionNames(), QStringList { "A" });
    ASSERT_TRUE(doc.setValue("a", "K", "changed"));
    EXPECT_EQ(doc.toText(), "[A]\nK=changed\n[a]\nK=second\nOnly=later\n");
    // After the removal neither spelling is found and the document counts as empty.
    EXPECT_TRUE(doc.removeSection("A"));
    EXPECT_FALSE(doc.hasSection("A"));
    EXPECT_TRUE(doc.isEmpty());
}

TEST(IniDocumentChanges, NewKeysGoAfterTheSectionsLastLine)
{
    // B goes after the comment, the last non-blank line of One, so the blank line still separates
    // the sections.
    IniDocument doc = IniDocument::fromText("[One]\nA=1\n; about B\n\n[Two]\nC=3\n");
    ASSERT_TRUE(doc.setValue("One", "B", "2"));
    ASSERT_TRUE(doc.setValue("Three", "D", "4"));
    EXPECT_EQ(doc.toText(), "[One]\nA=1\n; about B\nB=2\n\n[Two]\nC=3\n\n[Three]\nD=4\n");
}

TEST(IniDocumentChanges, RemoveKeyRemovesEveryEntryOfIt)
{
    // K and k are one key, so both lines go, and other keys stay in place.
    IniDocument doc = IniDocument::fromText("[S]\nK=1\nOther=x\nk=2\n");
    EXPECT_TRUE(doc.removeKey("s", "K"));
    EXPECT_EQ(doc.value("S", "K"), std::nullopt);
    EXPECT_EQ(doc.toText(), "[S]\nOther=x\n");
    // Gives false when nothing was removed, whether the key or the whole section is missing.
    EXPECT_FALSE(doc.removeKey("S", "K"));
    EXPECT_FALSE(doc.removeKey("Missing", "Other"));
}

TEST(IniDocumentChanges, ReplaceSection)
{
    IniDocument doc = IniDocument::fromText("[Main]\nVersion=1\n[sizes]\n; sizes in MB\n"
                                            "english.zip=12\nspanish.zip=14\n\n[After]\nX=1\n");
    // The header and the comment stay. The old entries are dropped and the new ones take their
    // place, in the order given, before the blank line.
    ASSERT_TRUE(doc.replaceSection("SIZES", { { "german.zip", "20" }, { "french.zip", "18" } }));
    EXPECT_EQ(doc.sectionEntries("sizes"),
              (IniDocument::Entries { { "german.zip", "20" }, { "french.zip", "18" } }));
    EXPECT_EQ(doc.toText(),
              "[Main]\nVersion=1\n[sizes]\n; sizes in MB\ngerman.zip=20\n"
              "french.zip=18\n\n[After]\nX=1\n");

    // An invalid entry leaves the section as it was.
    EXPECT_FALSE(doc.replaceSection("sizes", { { "ok", "1" }, { "bad=key", "2" } }));
    EXPECT_EQ(doc.sectionEntries("sizes").size(), 2);

    // A missing section is created; an empty list leaves the section with no entries.
    ASSERT_TRUE(doc.replaceSection("New", { { "K", "V" } }));
    EXPECT_EQ(doc.value("new", "k"), QString("V"));
    ASSERT_TRUE(doc.replaceSection("Main", {}));
    EXPECT_TRUE(doc.hasSection("Main"));
    EXPECT_TRUE(doc.sectionEntries("Main").isEmpty());
}

TEST(IniDocumentChanges, InvalidNamesAndValuesAreRefused)
{
    struct Case
    {
        const char *what;
        QString section, key, value;
    };
    // Each case would add a line, section or entry the caller did not set, or break a line.
    // setValue must return false and leave the text byte for byte.
    const Case cases[] = {
        { "empty key", "S", "", "v" },
        { "blank key", "S", "  ", "v" },
        { "key with =", "S", "a=b", "v" },
        { "key starting with ;", "S", ";k", "v" },
        { "key starting with [", "S", "[k", "v" },
        { "key with line break", "S", "a\nb", "v" },
        { "section with ]", "a]b", "k", "v" },
        { "section with line break", "a\nb", "k", "v" },
        { "value with LF", "S", "k", "one\n[Other]\nk=injected" },
        { "value with CR", "S", "k", "one\rtwo" },
        { "value with NUL", "S", "k", QString("a") + QChar(0) + "b" },
    };
    for (const Case &c : cases) {
        // A fresh document for each case, so one refusal cannot affect the next.
        IniDocument doc = IniDocument::fromText("[S]\nk=old\n");
        EXPECT_FALSE(doc.setValue(c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(doc.toText(), "[S]\nk=old\n") << c.what;
    }
}

TEST(IniDocumentValues, EncodedValuesSurviveTheFile)
{
    const QString texts[] = {
        "",
        "plain",
        "C:\\Program Files\\x",
        " leading",
        "trailing ",
        "line one\nline two\r\n",
        "\"quoted\"",
        "\"",
        "\"half",
        "back\\slash\"",
        "tab\there",
        QString("nul") + QChar(0) + "inside",
        QString("bell") + QChar(7) + QChar(0x7f),
        QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87 \xC3\xBC"),
        "a=b; c",
        "[Section]",
    };
    for (const QString &text : texts) {
        IniDocument doc;
        // The encoded form must itself be a valid value, with no line break or NUL, or setValue
        // would refuse it and the assertion stop the loop.
        ASSERT_TRUE(doc.setValue("S", "K", IniDocument::encodeValue(text))) << text.toStdString();
        const IniDocument reread = IniDocument::fromBytes(doc.toBytes());
        // Exactly one entry proves the encoded text added no line of its own.
        ASSERT_EQ(reread.sectionEntries("S").size(), 1) << text.toStdString();
        EXPECT_EQ(IniDocument::decodeValue(reread.value("S", "K").value_or("<absent>")), text)
            << text.toStdString();
    }
    // Plain texts are stored as they are.
    EXPECT_EQ(IniDocument::encodeValue("C:\\x y"), "C:\\x y");
}

TEST(IniDocumentValues, TextsThatAreNotQuotedValuesDecodeToThemselves)
{
    // Unbalanced quotes and bad escapes do not fail; the text comes back unchanged.
    for (const QString text : { "\"", "\"abc", "abc\"", "\"a\"b\"", "\"bad \\q escape\"",
                                "\"\\u12\"", "\"ends in \\\"", "a\"b\"c" })
        EXPECT_EQ(IniDocument::decodeValue(text), text) << text.toStdString();
}

TEST(IniDocumentFiles, LoadAndSave)
{
    TempDir dir;
    IniDocument doc;
    // A missing file loads as an empty document and counts as success, and loading does not create
    // it.
    EXPECT_TRUE(doc.load(dir.file("absent.ini")));
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.file("absent.ini")));

    ASSERT_TRUE(doc.setValue("Main", "Version", "3"));
    ASSERT_TRUE(doc.save(dir.file("main.ini")));
    EXPECT_EQ(TestFiles::read(dir.file("main.ini")), QByteArray("[Main]\nVersion=3\n"));
    // No temporary file is left next to it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "main.ini" });

    IniDocument other;
    other.setValue("Stale", "K", "V");
    // load replaces what the document held, so the section set before it is gone.
    ASSERT_TRUE(other.load(dir.file("main.ini")));
    EXPECT_EQ(other.value("main", "version"), QString("3"));
    EXPECT_FALSE(other.hasSection("Stale"));
}

TEST(IniDocumentFiles, SaveReplacesTheFileAsAWhole)
{
    TempDir dir;
    TestFiles::write(dir.file("a.ini"), QByteArray("[Old]\n") + QByteArray(4000, 'x') + "=1\n");
    QFile before(dir.file("a.ini"));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly)); // a reader holding the old file

    IniDocument doc;
    ASSERT_TRUE(doc.setValue("New", "K", "V"));
    ASSERT_TRUE(doc.save(dir.file("a.ini")));
    EXPECT_EQ(TestFiles::read(dir.file("a.ini")), QByteArray("[New]\nK=V\n"));
    // The reader still sees the complete old contents: the file was replaced, not rewritten.
    EXPECT_EQ(before.readAll().size(), 4000 + 9);
}

TEST(IniDocumentFiles, FailuresAreReported)
{
    TempDir dir;
    TestFiles::write(dir.file("plain"), "not a folder");
    IniDocument doc;
    ASSERT_TRUE(doc.setValue("S", "K", "V"));
    // save creates no folders: it fails when the folder is missing or when the path runs through a
    // plain file.
    EXPECT_FALSE(doc.save(dir.file("missing/x.ini")));
    EXPECT_FALSE(doc.save(dir.file("plain/x.ini")));
    EXPECT_FALSE(QDir(dir.file("missing")).exists());

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    // A folder cannot be loaded. The failed load still leaves the document empty, dropping the
    // entry set above.
    EXPECT_FALSE(doc.load(dir.file("folder.ini")));
    EXPECT_TRUE(doc.isEmpty());
}
