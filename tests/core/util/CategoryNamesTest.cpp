/*
 * Checks the mapping between category tags and their numbers, and the category captions read from
 * the user's Cats table. The fixture writes a table with 17 caption fields and three records, the
 * first holding padded captions. boxEntries builds a list whose form depends on the window name.
 * When the table cannot supply names, because of a wrong key, a missing file or no records, the
 * captions fall back to built-in default names.
 */
#include "core/util/CategoryNames.h"
#include "core/dbf/Table.h"
#include "core/session/Session.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(CategoryNamesTest, TagOfIndex)
{
    // Indexes 0 to 17 map to these eighteen tags, with hotlist last; any other index gives an
    // empty string.
    const QStringList tags = {
        QStringLiteral("GettingStarted"), QStringLiteral("food"),         QStringLiteral("Body"),
        QStringLiteral("misc 1"),         QStringLiteral("misc 2"),       QStringLiteral("misc 3"),
        QStringLiteral("Countries"),      QStringLiteral("home"),         QStringLiteral("numbers"),
        QStringLiteral("thetime"),        QStringLiteral("clothes"),      QStringLiteral("Verbs"),
        QStringLiteral("verbsusage"),     QStringLiteral("firstphrases"), QStringLiteral("custom1"),
        QStringLiteral("custom2"),        QStringLiteral("custom3"),      QStringLiteral("hotlist"),
    };
    for (int i = 0; i < tags.size(); ++i)
        EXPECT_EQ(CategoryNames::tagOfIndex(i), tags[i]) << i;
    for (const int outside : { -1, 18, 1000 })
        EXPECT_EQ(CategoryNames::tagOfIndex(outside), QString()) << outside;
}

TEST(CategoryNamesTest, IndexOfTagIgnoresCaseAndKnowsOnlyTheListedCategories)
{
    // indexOfTag is one-based and ignores case, and 0 means not found. hotlist is not among the
    // categories it knows. Near misses give 0: a missing space, a leading space, a file extension
    // or an empty tag.
    const struct
    {
        const char *tag;
        int index;
    } cases[] = {
        { "gettingstarted", 1 },
        { "GettingStarted", 1 },
        { "FOOD", 2 },
        { "body", 3 },
        { "misc 1", 4 },
        { "Misc 3", 6 },
        { "countries", 7 },
        { "thetime", 10 },
        { "TheTime", 10 },
        { "verbsusage", 13 },
        { "FirstPhrases", 14 },
        { "Custom1", 15 },
        { "custom3", 17 },
        { "hotlist", 0 },
        { "Hotlist", 0 },
        { "misc1", 0 },
        { " food", 0 },
        { "food.dbf", 0 },
        { "", 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CategoryNames::indexOfTag(QString::fromUtf8(c.tag)), c.index) << c.tag;
    // A round trip over indexes 0 to 16: the tag of index i comes back as i + 1. Index 17 is left
    // out because hotlist gives 0.
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(CategoryNames::indexOfTag(CategoryNames::tagOfIndex(i)), i + 1) << i;
}

class CategoryBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_session.userDataFolder = m_dir.path();
        // Seventeen caption fields in category order, one per category that indexOfTag knows.
        const char *names[] = { "GetStar",   "Food",     "body",    "misc1",   "misc2",   "misc3",
                                "countries", "home",     "numbers", "time",    "clothes", "verbs",
                                "verbsUse",  "FirstPhr", "Custom1", "Custom2", "Custom3" };
        QList<dbf::FieldSpec> fields;
        for (const char *name : names)
            fields.append({ QString::fromLatin1(name), 'W', 40 });
        // Stored under another letter case: the look-up must still find it.
        dbf::Table table = dbf::Table::create(m_dir.file(QStringLiteral("Cats.DBF")), fields,
                                              m_session.databaseKey);
        // Record 1 holds "  Caption n " with spaces that must be trimmed. Records 2 and 3 hold
        // filler, so the tests show that only record 1 is used.
        for (int record = 1; record <= 3; ++record) {
            table.appendStart();
            for (int field = 1; field <= 17; ++field) {
                table.field(field).assign(record == 1 ? QStringLiteral("  Caption %1 ").arg(field)
                                                      : QStringLiteral("r%1").arg(record));
            }
            table.append();
        }
    }

    static QStringList captions()
    {
        QStringList out;
        for (int i = 1; i <= 17; ++i)
            out << QStringLiteral("Caption %1").arg(i);
        return out;
    }

    TempDir m_dir;
    Session m_session;
};

TEST_F(CategoryBoxTest, CompareWindowGetsTheSeventeenCaptionsOfRecordOne)
{
    // The compare window gets the 17 captions with no prompt and no Hotlist.
    EXPECT_EQ(CategoryNames::boxEntries(m_session, QStringLiteral("frmCompare")), captions());
}

TEST_F(CategoryBoxTest, ManageWordsWindowGetsPromptCaptionsAndHotlist)
{
    const QStringList entries
        = CategoryNames::boxEntries(m_session, QStringLiteral("frmManageWords"));
    // 19 entries: a leading prompt, the 17 captions and Hotlist.
    ASSERT_EQ(entries.size(), 19);
    EXPECT_EQ(entries.first(), QStringLiteral("Select Category"));
    EXPECT_EQ(entries.mid(1, 17), captions());
    EXPECT_EQ(entries.last(), QStringLiteral("Hotlist"));
}

TEST_F(CategoryBoxTest, OtherWindowsGetCaptionsAndHotlist)
{
    EXPECT_EQ(CategoryNames::boxEntries(m_session, QStringLiteral("frmPrint")),
              captions() << QStringLiteral("Hotlist"));
}

TEST_F(CategoryBoxTest, UnreadableCatsTableKeepsEveryEntryAtItsCategorysPlace)
{
    const QStringList defaults = {
        QStringLiteral("Getting Started"), QStringLiteral("Food and Eating Out"),
        QStringLiteral("The Body"),        QStringLiteral("Misc 1"),
        QStringLiteral("Misc 2"),          QStringLiteral("Misc 3"),
        QStringLiteral("Countries"),       QStringLiteral("Home"),
        QStringLiteral("Numbers"),         QStringLiteral("Time"),
        QStringLiteral("Clothes"),         QStringLiteral("Verbs"),
        QStringLiteral("Verbs Usage"),     QStringLiteral("First Phrases"),
        QStringLiteral("Custom 1"),        QStringLiteral("Custom 2"),
        QStringLiteral("Custom 3"),
    };
    // Wrong key, missing table, empty table: the captions fall back to the default names.
    m_session.databaseKey = dbf::DatabaseKey::fromText(QStringLiteral("another key"));
    // A different databaseKey makes the fixture's table unreadable for this session.
    EXPECT_EQ(CategoryNames::boxEntries(m_session, QStringLiteral("frmCompare")), defaults);

    // The user data folder does not exist, yet the manage-words list still has all 19 entries.
    Session missing;
    missing.userDataFolder = m_dir.file(QStringLiteral("none"));
    EXPECT_EQ(CategoryNames::boxEntries(missing, QStringLiteral("frmManageWords")).size(), 19);

    Session empty;
    empty.userDataFolder = m_dir.path();
    // A table with one field and no records, so there is no caption to read.
    dbf::Table::create(m_dir.file(QStringLiteral("Cats.DBF")),
                       { { QStringLiteral("GetStar"), 'W', 40 } }, empty.databaseKey);
    EXPECT_EQ(CategoryNames::displayNames(empty), defaults);
}

TEST_F(CategoryBoxTest, ATableWithFewerFieldsKeepsDefaultsForTheRest)
{
    // Two fields and one record: the first two names come from the table and the other fifteen
    // from the defaults.
    dbf::Table table = dbf::Table::create(
        m_dir.file(QStringLiteral("Cats.DBF")),
        { { QStringLiteral("GetStar"), 'W', 40 }, { QStringLiteral("Food"), 'W', 40 } },
        m_session.databaseKey);
    table.appendStart();
    table.field(1).assign(QStringLiteral("Premiers pas"));
    table.field(2).assign(QStringLiteral("Cuisine"));
    table.append();
    // The table is closed before displayNames reads it, so that it reads the finished file.
    table.close();
    const QStringList names = CategoryNames::displayNames(m_session);
    ASSERT_EQ(names.size(), 17);
    EXPECT_EQ(names[0], QStringLiteral("Premiers pas"));
    EXPECT_EQ(names[1], QStringLiteral("Cuisine"));
    EXPECT_EQ(names[2], QStringLiteral("The Body"));
    EXPECT_EQ(names[16], QStringLiteral("Custom 3"));
}

} // namespace
