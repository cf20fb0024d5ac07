/*
 * Checks CategoryLayout against the rest of the program: its category list against CategoryNames
 * and the stock audio prefixes, its table layouts by creating real dbf tables and reading their
 * field types back, and its defaults for the cats table. It also checks that the longest word and
 * path values survive a write and read. The tables are created and reopened with one shared key.
 */
#include "words/CategoryLayout.h"
#include "core/dbf/Table.h"
#include "core/util/CategoryNames.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace L = CategoryLayout;

namespace {

// One key for every table, so each table is reopened with the key it was created with.
const dbf::DatabaseKey Key = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());

TEST(CategoryLayoutTest, CategoriesAgreeWithTheCategoryNamesOfTheWindows)
{
    // byIndex must return the element of categories() itself. CategoryNames counts tags from zero,
    // so category.index - 1 is passed to tagOfIndex.
    ASSERT_EQ(L::categories().size(), L::Count);
    for (const L::Category &category : L::categories()) {
        SCOPED_TRACE(category.tag.toStdString());
        EXPECT_EQ(&L::byIndex(category.index), &category);
        EXPECT_EQ(category.tag, category.tag.toLower());
        EXPECT_EQ(CategoryNames::tagOfIndex(category.index - 1).toLower(), category.tag);
        // Only the categories up to ListedCount are checked for a CategoryNames index and default
        // name.
        if (category.index <= L::ListedCount) {
            EXPECT_EQ(CategoryNames::indexOfTag(category.tag), category.index);
            EXPECT_EQ(CategoryNames::defaultName(category.index), category.defaultName);
        }
    }
    // byTag ignores case ("GettingStarted", "MISC 2", "Hotlist") but not spaces, so "misc2" finds
    // nothing; an empty tag finds nothing too.
    EXPECT_EQ(L::byTag(QStringLiteral("GettingStarted"))->index, 1);
    EXPECT_EQ(L::byTag(QStringLiteral("MISC 2"))->index, 5);
    EXPECT_EQ(L::byTag(QStringLiteral("Hotlist"))->index, L::HotList);
    EXPECT_EQ(L::byTag(QStringLiteral("misc2")), nullptr);
    EXPECT_EQ(L::byTag(QString()), nullptr);
}

TEST(CategoryLayoutTest, StockAudioPrefixesAreThoseOfTheAudioFileNames)
{
    // The prefix of stock audio file names by tag, as the player builds them.
    const struct
    {
        const char *tag;
        const char *prefix;
    } prefixes[] = {
        { "gettingstarted", "g" }, { "food", "f" },         { "body", "b" },
        { "misc 1", "ma" },        { "misc 2", "mb" },      { "misc 3", "mc" },
        { "countries", "c" },      { "home", "h" },         { "numbers", "n" },
        { "thetime", "t" },        { "clothes", "s" },      { "verbs", "v" },
        { "verbsusage", "u" },     { "firstphrases", "p" },
    };
    for (const auto &p : prefixes) {
        const L::Category *category = L::byTag(QLatin1String(p.tag));
        ASSERT_NE(category, nullptr) << p.tag;
        EXPECT_TRUE(category->isStock()) << p.tag;
        EXPECT_EQ(category->audioFilePrefix(), QLatin1String(p.prefix)) << p.tag;
        // audioPrefix is audioFilePrefix with a leading backslash, for example "\f" for food.
        EXPECT_EQ(category->audioPrefix, QLatin1Char('\\') + QLatin1String(p.prefix)) << p.tag;
    }
    // Every category from FirstCustom to Count is custom: it is not stock and has no audio prefix.
    for (int index = L::FirstCustom; index <= L::Count; ++index) {
        EXPECT_FALSE(L::byIndex(index).isStock());
        EXPECT_TRUE(L::byIndex(index).audioPrefix.isEmpty());
    }
    // Category 13 holds words and category 14 holds phrases.
    EXPECT_EQ(L::byIndex(14).kind, L::Kind::Phrase);
    EXPECT_EQ(L::byIndex(13).kind, L::Kind::Word);
}

// Every layout makes a real table, with its fields at the positions the tables are read by.
TEST(CategoryLayoutTest, LayoutsCreateTablesWithTheirFieldsByPosition)
{
    TempDir dir;
    const struct
    {
        const char *file;
        QList<dbf::FieldSpec> fields;
        int count;
        // Positions count from 1 in the dbf table, while the FieldSpec lists count from 0. So cats
        // position 17 is catsTable()[16], "Custom3".
        QList<std::pair<int, char>> types; // position, type letter
    } tables[] = {
        { "food.dbf",
          L::categoryTable(),
          L::CategoryFieldCount,
          { { L::WordNo, 'I' },
            { L::AudioNo, 'I' },
            { L::Primary, 'W' },
            { L::Banked, 'W' },
            { L::SpareFlag, 'C' },
            { L::Credits, 'I' },
            { L::Annotation, 'C' },
            { L::Custom, 'W' },
            { L::Compared, 'W' },
            { L::PrimAudio, 'C' },
            { L::SecAudio, 'C' },
            { L::Image, 'C' },
            { L::ImageSet, 'C' } } },
        { "hotlist.dbf",
          L::hotListTable(),
          L::HotListFieldCount,
          { { L::Compared, 'C' },
            { L::SecAudio, 'C' },
            { L::HotListImage, 'C' },
            { L::HotListImageSet, 'C' } } },
        { "cats.dbf", L::catsTable(), L::ListedCount, { { 1, 'W' }, { 17, 'W' } } },
        { "rem.dbf", L::removedWordsTable(), 4, { { 1, 'W' }, { 4, 'W' } } },
        { "lsts.dbf", L::importedListsTable(), 2, { { 1, 'C' }, { 2, 'C' } } },
        { "np.dbf", L::notepadTable(), 3, { { 1, 'W' }, { 3, 'W' } } },
    };
    for (const auto &t : tables) {
        SCOPED_TRACE(t.file);
        const QString path = dir.file(QLatin1String(t.file));
        // Closed before being reopened read-only, so the field layout checked is the one read back
        // from the file.
        dbf::Table::create(path, t.fields, Key).close();
        dbf::Table table(path, dbf::OpenMode::ReadOnly, Key);
        EXPECT_EQ(table.fieldCount(), t.count);
        // Some category positions are reused with another type: Compared is 'W' in a category
        // table but 'C' in the hot list.
        for (const auto &[position, type] : t.types)
            EXPECT_EQ(table.layout(position).type, type) << "field " << position;
    }
    EXPECT_EQ(L::catsTable()[1].name, QStringLiteral("Food"));
    EXPECT_EQ(L::catsTable()[16].name, QStringLiteral("Custom3"));
    EXPECT_EQ(L::removedWordsTable()[0].name, QStringLiteral("PrimLang"));
    EXPECT_EQ(L::notepadTable()[2].name, QStringLiteral("notepad"));
}

TEST(CategoryLayoutTest, WordFieldsHoldTheirLongestValuesWhole)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("verbs.dbf"));
    // WordTextLength - 1 copies of a Latin-1 letter plus one CJK character, all beyond ASCII.
    // Reading back the same string shows that the full length survives whatever width the
    // characters take when encoded.
    const QString word = QString(L::WordTextLength - 1, QChar(0x00E9)) + QChar(0x4E2D);
    // A path of exactly PathLength characters.
    const QString recording = QLatin1Char('/') + QString(L::PathLength - 1, QLatin1Char('p'));
    {
        dbf::Table table = dbf::Table::create(path, L::categoryTable(), Key);
        table.appendStart();
        for (int field : { L::Primary, L::Secondary, L::Alternative, L::Example, L::PrimOriginal,
                           L::SecOriginal })
            table.field(field).assign(word);
        table.field(L::PrimAudio).assign(recording);
        table.field(L::Banked).assign(L::Yes);
        table.append();
    }
    dbf::Table table(path, dbf::OpenMode::ReadOnly, Key);
    ASSERT_TRUE(table.first());
    for (int field :
         { L::Primary, L::Secondary, L::Alternative, L::Example, L::PrimOriginal, L::SecOriginal })
        EXPECT_EQ(table.field(field).text(), word) << "field " << field;
    // The audio field comes back padded to its length, so it is trimmed. The word fields must
    // match exactly.
    EXPECT_EQ(table.field(L::PrimAudio).text().trimmed(), recording);
    EXPECT_EQ(table.field(L::Banked).text(), L::Yes);
}

TEST(CategoryLayoutTest, CatsDefaultsAreNamesKindsAndAudioPrefixes)
{
    const L::Category &food = L::byIndex(2);
    const L::Category &phrases = L::byIndex(14);
    const L::Category &custom = L::byIndex(15);
    // For each category, catsDefault gives one value per record: the default name, the kind, which
    // is empty for words and PhraseKind for phrases, and the audio prefix, which is empty for
    // custom categories.
    EXPECT_EQ(L::catsDefault(food, L::NamesRecord), QStringLiteral("Food and Eating Out"));
    EXPECT_EQ(L::catsDefault(food, L::KindsRecord), QString());
    EXPECT_EQ(L::catsDefault(food, L::PrefixesRecord), QStringLiteral("\\f"));
    EXPECT_EQ(L::catsDefault(phrases, L::KindsRecord), L::PhraseKind);
    EXPECT_EQ(L::catsDefault(custom, L::NamesRecord), QStringLiteral("Custom 1"));
    EXPECT_EQ(L::catsDefault(custom, L::PrefixesRecord), QString());
    // The longest default name fits its field.
    for (const L::Category &category : L::categories())
        EXPECT_LE(category.defaultName.size(), L::CatsFieldLength) << category.tag.toStdString();
}

} // namespace
