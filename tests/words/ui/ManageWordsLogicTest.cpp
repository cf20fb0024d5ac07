/*
 * Checks the window-independent ManageWords rules. It covers how a word becomes a grid row, how
 * the find box filters and which languages offer special characters. It also covers where a row's
 * audio comes from, whether it is a file or speech, and how recording files are named and kept so
 * that words sharing audio number 0, or paths named by a hot-list copy, never overwrite each
 * other. Finally it covers how entry limits count and cut whole characters. pictured() and word()
 * build the Word values the tests feed in.
 */
#include "words/ui/ManageWordsLogic.h"

#include "audio/WordVoice.h"
#include "core/ui/UiSession.h"
#include "support/TestFiles.h"
#include "words/CategoryLayout.h"

#include <gtest/gtest.h>

namespace L = CategoryLayout;
using namespace ManageWords;

namespace {

// A stock word (custom left false) whose secondary side is recorded and primary side is not, with
// a picture.
CategoryTable::Word pictured()
{
    CategoryTable::Word word;
    word.recordNumber = 7;
    word.audioNo = 12;
    word.primary = QStringLiteral("cheese");
    word.secondary = QStringLiteral("queso");
    word.credits = 2;
    word.secRecorded = true;
    word.image = QStringLiteral("cheese");
    word.imageSet = QStringLiteral("food");
    return word;
}

// A learner's word (Custom categories) with its audio number and primary recording.
CategoryTable::Word word(int record, int audioNo, const QString &primAudio = {})
{
    CategoryTable::Word w;
    w.recordNumber = record;
    w.audioNo = audioNo;
    w.custom = true;
    w.primAudio = primAudio;
    return w;
}

// The row is a list of ColumnCount strings: numbers become decimal text and flags become Yes or
// No. The image columns are blanked for the category at index 16, while the hot list keeps them.
TEST(ManageWordsLogicTest, GridRowCarriesTheRecordAndNoPictureInCustomCategories)
{
    const QStringList food = rowOf(pictured(), *L::byTag(QStringLiteral("food")));
    ASSERT_EQ(food.size(), ColumnCount);
    EXPECT_EQ(food[PrimaryColumn], QStringLiteral("cheese"));
    EXPECT_EQ(food[CreditsColumn], QStringLiteral("2"));
    EXPECT_EQ(food[PrimRecordedColumn], QStringLiteral("No"));
    EXPECT_EQ(food[SecRecordedColumn], QStringLiteral("Yes"));
    EXPECT_EQ(food[AudioNoColumn], QStringLiteral("12"));
    EXPECT_EQ(food[RecordNumberColumn], QStringLiteral("7"));
    EXPECT_EQ(food[ImageColumn], QStringLiteral("cheese"));
    EXPECT_EQ(food[ImageSetColumn], QStringLiteral("food"));
    const QStringList custom = rowOf(pictured(), L::byIndex(16));
    EXPECT_TRUE(custom[ImageColumn].isEmpty());
    EXPECT_TRUE(custom[ImageSetColumn].isEmpty());
    EXPECT_EQ(rowOf(pictured(), L::byIndex(L::HotList))[ImageSetColumn], QStringLiteral("food"));
}

TEST(ManageWordsLogicTest, FilterAndLanguageRules)
{
    struct Case
    {
        const char *text;
        const char *filter;
        bool passes;
    };
    // Matching ignores case and surrounding spaces and looks for a substring. "Cabra" passes "AB",
    // " ab " passes "abrigo", "gato" fails, and "ñ" matches "Ñandú".
    for (const Case &c : { Case { "Cabra", "AB", true }, Case { "abrigo", " ab ", true },
                           Case { "gato", "AB", false }, Case { "Ñandú", "ñ", true } })
        EXPECT_EQ(passesFilter(QString::fromUtf8(c.text), QString::fromUtf8(c.filter)), c.passes)
            << c.text << " / " << c.filter;

    for (const char *language : { "English", "chineses", "ChineseT", "Greek", "russian", "Arabic" })
        EXPECT_FALSE(offersSpecialCharacters(QLatin1String(language))) << language;
    for (const char *language : { "Spanish", "French", "German" })
        EXPECT_TRUE(offersSpecialCharacters(QLatin1String(language))) << language;
}

TEST(ManageWordsLogicTest, AudioOfStockAndLearnersWords)
{
    UiSession ui;
    WordVoice::save(ui.session, { false, 175, 50 }); // the paths as the audio rule gives them
    ui.session.userDataFolder = ui.dir.file(QStringLiteral("data"));
    const L::Category &food = *L::byTag(QStringLiteral("food"));

    QStringList stock = rowOf(pictured(), food);
    // A stock word's path column is ignored: both paths come from the category folder and audio
    // number 12, giving f12.mp3 under audio/English/food and audio/Spanish/food.
    stock[PrimAudioColumn] = QStringLiteral("/somewhere/else.mp3");
    const RowAudio stockAudio = audioOfRow(ui.session, food, stock);
    EXPECT_FALSE(stockAudio.learnersWord);
    EXPECT_TRUE(stockAudio.primaryPresent && stockAudio.secondaryPresent);
    EXPECT_EQ(stockAudio.primaryPath, ui.dir.file(QStringLiteral("audio/English/food/f12.mp3")));
    EXPECT_EQ(stockAudio.secondaryPath, ui.dir.file(QStringLiteral("audio/Spanish/food/f12.mp3")));

    // A learner's word takes its paths from primAudio and secAudio. Primary is not present because
    // primRecorded is false, even though a path is set.
    CategoryTable::Word own = pictured();
    own.custom = true;
    own.primAudio = QStringLiteral("/data/audio/food/p12.mp3");
    own.secAudio = QStringLiteral("/data/audio/food/s12.mp3");
    const RowAudio ownAudio = audioOfRow(ui.session, food, rowOf(own, food));
    EXPECT_TRUE(ownAudio.learnersWord);
    EXPECT_FALSE(ownAudio.primaryPresent) << "not recorded";
    EXPECT_TRUE(ownAudio.secondaryPresent);
    EXPECT_EQ(ownAudio.secondaryPath, own.secAudio);
}

TEST(ManageWordsLogicTest, SidesWithoutTheirFileAreSpokenAndRecordingsWin)
{
    UiSession ui;
    ui.session.userDataFolder = ui.dir.file(QStringLiteral("data"));
    const L::Category &food = *L::byTag(QStringLiteral("food"));
    // The primary stock file is installed; the learning-language one is not.
    const QString primary = ui.dir.file(QStringLiteral("audio/English/food/f12.mp3"));
    // Only the primary stock file exists. The primary side therefore plays its file, while the
    // missing secondary is turned into a speech source carrying the text "queso" and the Spanish
    // voice.
    TestFiles::write(primary, "sound");

    const RowAudio audio = audioOfRow(ui.session, food, rowOf(pictured(), food));
    EXPECT_EQ(audio.primaryPath, primary);
    EXPECT_FALSE(audio.primarySpoken);
    EXPECT_TRUE(audio.secondarySpoken);
    const auto spoken = SpeechRequest::fromSource(audio.secondaryPath);
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->text, pictured().secondary);
    EXPECT_EQ(spoken->voice, WordVoice::voiceFor(ui.session, QStringLiteral("Spanish")));

    // An imported word: nothing recorded, both sides spoken.
    CategoryTable::Word imported = pictured();
    // With audio number 0, no recorded flags and no paths, neither side has a file and both are
    // spoken.
    imported.custom = true;
    imported.audioNo = 0;
    imported.primRecorded = imported.secRecorded = false;
    imported.primAudio.clear();
    imported.secAudio.clear();
    const RowAudio own = audioOfRow(ui.session, food, rowOf(imported, food));
    EXPECT_TRUE(own.primarySpoken && own.secondarySpoken);
    EXPECT_FALSE(own.primaryPresent || own.secondaryPresent);
}

// Imported words carry audio number 0, several of them in one table: their recordings must not
// overwrite or delete each other's.
TEST(ManageWordsLogicTest, WordsWithoutAnAudioNumberOfTheirOwnGetFilesOfTheirOwn)
{
    UiSession ui;
    ui.session.userDataFolder = ui.dir.file(QStringLiteral("data"));
    const QString folder = ui.dir.file(QStringLiteral("data/audio/custom1/"));
    const auto Primary = WordMedia::Side::Primary;
    const auto Secondary = WordMedia::Side::Secondary;
    const QString tag = QStringLiteral("custom1");

    // Word 1 alone holds audio number 3, so it gets p3 and s3. Word 2 keeps its p0-1. Word 3 skips
    // p0-1, which word 2 names, and gets p0-2. For its secondary, s0-1 already exists on disk, so
    // it gets s0-2.
    QList<CategoryTable::Word> words = { word(1, 3), word(2, 0, folder + "p0-1.mp3"), word(3, 0) };
    EXPECT_EQ(recordingFile(ui.session, tag, words, 1, Primary), folder + "p3.mp3");
    EXPECT_EQ(recordingFile(ui.session, tag, words, 1, Secondary), folder + "s3.mp3");
    EXPECT_EQ(recordingFile(ui.session, tag, words, 2, Primary), folder + "p0-1.mp3")
        << "a word keeps the file it has";
    EXPECT_EQ(recordingFile(ui.session, tag, words, 3, Primary), folder + "p0-2.mp3");
    TestFiles::write(folder + "s0-1.mp3", "left over");
    EXPECT_EQ(recordingFile(ui.session, tag, words, 3, Secondary), folder + "s0-2.mp3");
    // Once word 4 also holds audio number 3, that number belongs to neither word. Word 4 falls
    // back to the p0-n series, where p0-1 is named, so it gets p0-2.
    words << word(4, 3);
    EXPECT_EQ(recordingFile(ui.session, tag, words, 4, Primary), folder + "p0-2.mp3")
        << "an audio number that two words share is no word's own";

    // Deleting: the word's own files go, files another word names stay.
    EXPECT_EQ(recordingsOfDeletedWord(ui.session, tag, word(1, 3), words.mid(1, 2)),
              (QStringList { folder + "p3.mp3", folder + "s3.mp3" }));
    // Word 2 has audio number 0, so only the file it names is returned, not a numbered secondary.
    EXPECT_EQ(
        recordingsOfDeletedWord(ui.session, tag, word(2, 0, folder + "p0-1.mp3"), { word(3, 0) }),
        QStringList { folder + "p0-1.mp3" });
    // Word 3's file is kept because word 2 names the same path.
    EXPECT_TRUE(recordingsOfDeletedWord(ui.session, tag, word(3, 0, folder + "p0-1.mp3"),
                                        { word(2, 0, folder + "p0-1.mp3") })
                    .isEmpty());
    // Deleting from the hot list returns nothing, since its paths point into other categories'
    // folders.
    EXPECT_TRUE(recordingsOfDeletedWord(ui.session, QStringLiteral("hotlist"),
                                        word(1, 0, folder + "p0-1.mp3"), {})
                    .isEmpty())
        << "the hot list names recordings of other categories";
}

// The hot list keeps the paths of the words it copied. A deleted word's recordings that a hot-list
// copy names stay, and the word that takes its audio number next records into a file of its own.
TEST(ManageWordsLogicTest, RecordingsTheHotListNamesOutliveTheirWord)
{
    UiSession ui;
    ui.session.userDataFolder = ui.dir.file(QStringLiteral("data"));
    const QString folder = ui.dir.file(QStringLiteral("data/audio/custom1/"));
    const QString tag = QStringLiteral("custom1");
    const auto Primary = WordMedia::Side::Primary;
    const auto Secondary = WordMedia::Side::Secondary;
    const QStringList hotList = { folder + "p1.mp3", folder + "p0-1.mp3" };

    // The hot list names p1, so only s1 is deleted.
    EXPECT_EQ(recordingsOfDeletedWord(ui.session, tag, word(1, 1, folder + "p1.mp3"), {}, hotList),
              QStringList { folder + "s1.mp3" });

    struct Case
    {
        const char *what;
        QList<CategoryTable::Word> words;
        int recordNumber; // 0: a word being added with audio number 1
        WordMedia::Side side;
        QString expected;
    };
    // With audio number 1, p1 and p0-1 are both hot-list names, so the first free primary is p0-2.
    // A word already naming p1 keeps it.
    const QList<Case> cases = {
        { "a new word passes over the copy's file",
          { word(2, 2) },
          0,
          Primary,
          folder + "p0-2.mp3" },
        { "the side the copy does not name is free",
          { word(2, 2) },
          0,
          Secondary,
          folder + "s1.mp3" },
        { "an existing word that names no file yet",
          { word(1, 1) },
          1,
          Primary,
          folder + "p0-2.mp3" },
        { "a word records again over the file its own copy names",
          { word(1, 1, folder + "p1.mp3") },
          1,
          Primary,
          folder + "p1.mp3" },
    };
    for (const Case &c : cases) {
        // recordNumber 0 selects the new-word path with audio number 1; any other value looks up
        // that existing record.
        const QString file = c.recordNumber == 0
            ? newWordRecordingFile(ui.session, tag, c.words, 1, c.side, hotList)
            : recordingFile(ui.session, tag, c.words, c.recordNumber, c.side, hotList);
        EXPECT_EQ(file, c.expected) << c.what;
    }
}

} // namespace

TEST(ManageWordsLogicTest, EntryLimitsCountAndCutWholeCharacters)
{
    // Counts are in characters, not UTF-16 units. Twenty two-unit emoji count 20, e plus a
    // combining accent plus x counts 2, and the joined family counts 1.
    const QString smile = QString::fromUtf8("😀"); // two UTF-16 units
    const QString accented = QString::fromUtf8("e\u0301"); // e and a combining accent
    const QString family = QString::fromUtf8("👨‍👩‍👧"); // one character of eight units
    EXPECT_EQ(characterCount(smile.repeated(20)), 20);
    EXPECT_EQ(characterCount(accented + QStringLiteral("x")), 2);
    EXPECT_EQ(characterCount(family), 1);

    struct Case
    {
        QString before, after;
        int limit, maxUnits;
        QString expected;
        int cursor;
    };
    // limitEdit returns the accepted text and reports the cursor in UTF-16 units, leaving -1 when
    // nothing was cut. Thirty emoji cut to 27 put the cursor at 54. In "ab" the paste keeps 4 - 2
    // = 2 emoji, so the cursor is 1 + 4 = 5. Two accented letters after x give 1 + 2 × 2 = 5.
    // maxUnits 5 holds only two emoji (4 units), so the cursor is 4. Text already over the limit
    // returns the old text with the cursor at its end.
    const Case cases[] = {
        // Twenty emoji fit 27 characters; thirty are cut to 27, whole.
        { QString(), smile.repeated(20), 27, 250, smile.repeated(20), -1 },
        { QString(), smile.repeated(30), 27, 250, smile.repeated(27), 54 },
        // A paste in the middle is cut, what was there before stays.
        { QStringLiteral("ab"), QStringLiteral("a") + smile.repeated(5) + QStringLiteral("b"), 4,
          250, QStringLiteral("a") + smile.repeated(2) + QStringLiteral("b"), 5 },
        // Accents and joined emoji stay with their letter.
        { QStringLiteral("x"), QStringLiteral("x") + accented.repeated(3), 3, 250,
          QStringLiteral("x") + accented.repeated(2), 5 },
        { QString(), family + family, 1, 250, family, 8 },
        // The storage limit in code units cuts whole characters too.
        { QString(), smile.repeated(10), 27, 5, smile.repeated(2), 4 },
        // A stored text over the limit refuses more typing.
        { QStringLiteral("abcd"), QStringLiteral("abcde"), 3, 250, QStringLiteral("abcd"), 4 },
    };
    for (const Case &c : cases) {
        // Starting at -1 makes a cursor the function leaves untouched show up as -1.
        int cursor = -1;
        EXPECT_EQ(limitEdit(c.before, c.after, c.limit, c.maxUnits, &cursor), c.expected)
            << c.after.toStdString();
        EXPECT_EQ(cursor, c.cursor) << c.after.toStdString();
    }
}
