/*
 * Checks how WordMedia finds a word's audio files, recording paths and picture archive from the
 * session, a category and a word record. Each test builds a word by hand and sometimes writes
 * files under the fixture's install or data folder, then checks both the path chosen and whether
 * it is marked available. Stock words take audio from the installed tree by language, category tag
 * and audio number. Learner's words and hot list entries use the paths stored in the word.
 * Pictures come from zip archives in the installed images folder.
 */
#include "words/WordMedia.h"

#include "support/TestFiles.h"
#include "words/WordTablesFixture.h"

#include <gtest/gtest.h>

namespace L = CategoryLayout;
using WordMedia::Side;

namespace {

// The fixture supplies a session whose install root and data folder sit in a temporary folder, and
// installed() builds paths under that install root.
class WordMediaTest : public ::testing::Test, protected WordTablesFixture
{
protected:
    QString installed(const QString &relative) const
    {
        // For example, "audio/English/food/f12.mp3" becomes
        // "<install>/audio/English/food/f12.mp3", with exactly one separator between the two
        // parts.
        return session.programParent + QLatin1Char('/') + relative;
    }
};

TEST_F(WordMediaTest, AStockWordPlaysItsStockAudioWhateverItsAudioFieldsHold)
{
    CategoryTable::Word word;
    word.audioNo = 12;
    word.custom = false; // Custom empty or "No"
    // The stored paths point outside the install root, so a matching result can only come from the
    // stock lookup.
    word.primAudio = QStringLiteral("/somewhere/else/p1.mp3");
    word.secAudio = QStringLiteral("/somewhere/else/s1.mp3");

    const WordMedia::Audio primary = WordMedia::audio(session, L::byIndex(2), word, Side::Primary);
    // The expected path uses the primary language English from the fixture, the tag food, the
    // prefix f and audio number 12. No file is written here, yet the side is still reported as
    // available.
    EXPECT_EQ(primary.path, installed(QStringLiteral("audio/English/food/f12.mp3")));
    EXPECT_TRUE(primary.available);
    const WordMedia::Audio secondary
        = WordMedia::audio(session, L::byIndex(2), word, Side::Secondary);
    // The secondary side uses the learning language, Spanish, with the same tag and number.
    EXPECT_EQ(secondary.path, installed(QStringLiteral("audio/Spanish/food/f12.mp3")));
    EXPECT_TRUE(secondary.available);

    // Two-letter prefixes, tags with a blank, and installed names in another letter case.
    TestFiles::write(installed(QStringLiteral("Audio/english/Misc 1/MA7.mp3")), "mp3");
    word.audioNo = 7;
    // The file was written with different letter case, and the result keeps the spelling found on
    // disk rather than the standard one.
    EXPECT_EQ(WordMedia::audio(session, L::byIndex(4), word, Side::Primary).path,
              installed(QStringLiteral("Audio/english/Misc 1/MA7.mp3")));
    // No file exists for this word, so only the top folder takes the on-disk spelling "Audio",
    // made by the earlier write. The parts below it keep their standard spelling.
    EXPECT_EQ(WordMedia::audio(session, L::byIndex(14), word, Side::Secondary).path,
              installed(QStringLiteral("Audio/Spanish/firstphrases/p7.mp3")));
}

TEST_F(WordMediaTest, LearnersWordsAndTheHotListUseTheirStoredPaths)
{
    CategoryTable::Word word;
    word.audioNo = 3;
    word.primAudio = QStringLiteral("/data/audio/food/p3.mp3");
    word.secAudio = QStringLiteral("/data/audio/food/s3.mp3");
    const L::Category &food = L::byIndex(2);
    const L::Category &custom = L::byIndex(15);
    const L::Category &hotList = L::byIndex(L::HotList);

    // Each row gives a category, the word's custom and recorded flags, and the availability
    // expected on each side.
    const struct
    {
        const char *name;
        const L::Category &category;
        bool custom;
        bool primRecorded;
        bool secRecorded;
        bool primaryAvailable;
        bool secondaryAvailable;
    } cases[] = {
        // A learner's word has audio on the sides that were recorded.
        { "learner's word, primary recorded", food, true, true, false, true, false },
        { "learner's word, none recorded", custom, true, false, false, false, false },
        { "learner's word, both recorded", custom, true, true, true, true, true },
        // Hot list copies of stock words carry the resolved stock paths.
        { "hot list, stock word", hotList, false, false, false, true, true },
        { "hot list, learner's word", hotList, true, false, true, false, true },
    };
    // The same word is reused, and only the three flags change between cases. SCOPED_TRACE labels
    // any failure with the case name.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        word.custom = c.custom;
        word.primRecorded = c.primRecorded;
        word.secRecorded = c.secRecorded;
        const WordMedia::Audio primary = WordMedia::audio(session, c.category, word, Side::Primary);
        const WordMedia::Audio secondary
            = WordMedia::audio(session, c.category, word, Side::Secondary);
        // In every case the paths are the stored ones. Only availability varies: a learner's word
        // follows its recorded flags, while a hot list copy of a stock word is available on both
        // sides with both flags false.
        EXPECT_EQ(primary.path, word.primAudio);
        EXPECT_EQ(secondary.path, word.secAudio);
        EXPECT_EQ(primary.available, c.primaryAvailable);
        EXPECT_EQ(secondary.available, c.secondaryAvailable);
    }

    // No path, no audio, whatever the flags say.
    word.custom = false;
    // With an empty primary path, neither the stock hot list rule nor a set recorded flag can make
    // that side available.
    word.primAudio.clear();
    EXPECT_FALSE(WordMedia::audio(session, hotList, word, Side::Primary).available);
    word.custom = true;
    word.primRecorded = true;
    EXPECT_FALSE(WordMedia::audio(session, custom, word, Side::Primary).available);
}

TEST_F(WordMediaTest, RecordingsAreKeptInTheDataFolderByCategoryAndAudioNumber)
{
    // Recordings go under "<data>/audio/<category>/" as p<number>.mp3 for the primary side, and as
    // s<number>.mp3 for the secondary side in the next check.
    EXPECT_EQ(WordMedia::recordingPath(session, QStringLiteral("food"), 7, Side::Primary),
              session.userDataFolder + QStringLiteral("/audio/food/p7.mp3"));
    EXPECT_EQ(WordMedia::recordingPath(session, QStringLiteral("misc 2"), 12, Side::Secondary),
              session.userDataFolder + QStringLiteral("/audio/misc 2/s12.mp3"));
    // An existing folder, spelt "Audio/Custom1", makes the later lookup for "custom1" reuse that
    // spelling instead of creating a second folder.
    TestFiles::write(session.userDataFolder + QStringLiteral("/Audio/Custom1/p1.mp3"), "mp3");
    EXPECT_EQ(WordMedia::recordingPath(session, QStringLiteral("custom1"), 2, Side::Primary),
              session.userDataFolder + QStringLiteral("/Audio/Custom1/p2.mp3"));
}

TEST_F(WordMediaTest, PicturesComeFromTheCategorysArchiveOrTheHotListsImageSet)
{
    TestFiles::write(installed(QStringLiteral("images/food.zip")), "zip");
    // The upper-case name and extension test that the hot list lookup finds an archive whatever
    // its letter case.
    TestFiles::write(installed(QStringLiteral("images/Body.ZIP")), "zip");
    CategoryTable::Word word;
    word.image = QStringLiteral("apple");
    // The ImageSet value deliberately differs from the stock category's tag, to show which one
    // decides.
    word.imageSet = QStringLiteral("body");

    // A stock category: its own tag, whatever ImageSet says.
    std::optional<WordMedia::Picture> picture = WordMedia::picture(session, L::byIndex(2), word);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->archiveName, QStringLiteral("food"));
    EXPECT_EQ(picture->archivePath, installed(QStringLiteral("images/food.zip")));
    // The entry inside the archive is the Image value with ".jpg" added, while pictureName keeps
    // it bare.
    EXPECT_EQ(picture->entryName, QStringLiteral("apple.jpg"));
    EXPECT_EQ(picture->pictureName, QStringLiteral("apple"));

    // The hot list: ImageSet.
    picture = WordMedia::picture(session, L::byIndex(L::HotList), word);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->archiveName, QStringLiteral("body"));
    // The archive name comes from ImageSet as given, and the path is the file as spelt on disk.
    EXPECT_EQ(picture->archivePath, installed(QStringLiteral("images/Body.ZIP")));

    // No picture: a custom category, an empty Image, a missing archive, a name that leaves the
    // images folder.
    EXPECT_FALSE(WordMedia::picture(session, L::byIndex(15), word));
    EXPECT_FALSE(WordMedia::picture(session, L::byIndex(7), word)); // no countries.zip
    // This value would lead back to food.zip, but the name leaves the images folder, so it is
    // refused.
    word.imageSet = QStringLiteral("../images/food");
    EXPECT_FALSE(WordMedia::picture(session, L::byIndex(L::HotList), word));
    word.image.clear();
    // With Image empty, even a stock category that has an archive gives no picture.
    EXPECT_FALSE(WordMedia::picture(session, L::byIndex(2), word));
}

} // namespace
