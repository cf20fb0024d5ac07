/*
 * Tests how a practice MP3 is planned from a category's words and then written.
 * PracticeMp3Plan::build keeps the eligible words in a numbered range and turns each into first
 * clip, gap, second clip and one second of silence; PracticeMp3::build then joins those items into
 * one file, whose decoded length the tests check. Mp3PlanTest saves the pair settings with the
 * synthetic voice off, so a stock clip missing from disk stays a plain path. The last test uses
 * the bare fixture and checks that imported words become speech requests. Other tests cover
 * PracticeMp3Range and reading PracticeMp3Settings into range.
 */
#include "study/practice/PracticeMp3Plan.h"
#include "study/practice/PracticeFixture.h"

#include "audio/TestSounds.h"
#include "core/settings/UserSettings.h"
#include "words/WordMedia.h"

#include <QDir>

#include <gtest/gtest.h>

namespace L = CategoryLayout;
using Side = WordMedia::Side;
using PracticeMp3::Item;

namespace {

struct Mp3PlanTest : PracticeFixture
{
    Mp3PlanTest()
    {
        session.settingsApp = QStringLiteral("GlossarionML-English");
        session.pairSection = QStringLiteral("Learner\\English-Spanish");
        // Created before withoutSpeech, which then finds settings present and keeps this object
        // instead of making its own.
        session.userSettings = std::make_unique<UserSettings>(dir.file(QStringLiteral("settings")));
        // Voice off: a clip absent from disk is planned as its stock path, not turned into speech.
        withoutSpeech();
    }

    // byTag must find "food", because the result is dereferenced unchecked.
    const L::Category &food() const { return *L::byTag(QStringLiteral("food")); }

    // The path the plan is expected to emit for word n, built from the category's audio prefix.
    QString stock(Side side, int n) const
    {
        return WordMedia::stockAudioPath(session, QStringLiteral("food"), food().audioPrefix, n,
                                         side);
    }

    // Installs stock clips of `seconds` for word n on the given sides.
    void install(int n, double seconds, bool primary = true, bool secondary = true)
    {
        for (const Side side : { Side::Primary, Side::Secondary }) {
            // Skips the sides the caller turned off, which leaves that clip missing on disk.
            if ((side == Side::Primary && !primary) || (side == Side::Secondary && !secondary))
                continue;
            const QString path = stock(side, n);
            // Creates the clip's folder before the tone is written into it.
            QDir().mkpath(QFileInfo(path).absolutePath());
            TestSounds::writeTone(path, seconds, TestSounds::Format::Mp3, 44100);
        }
    }

    // The options go in the order includeBanked, primaryFirst, gap, start, finish.
    PracticeMp3Plan plan(const QList<CategoryTable::Word> &words, int start, int finish,
                         bool primaryFirst = true, int gap = 3, bool includeBanked = false) const
    {
        return PracticeMp3Plan::build(session, food(), words,
                                      { includeBanked, primaryFirst, gap, start, finish });
    }
};

TEST_F(Mp3PlanTest, RangeCountsEligibleWordsAndBankedWordsAreLeftOut)
{
    // Records 2, 4 and 6 are banked: the fifth eligible word is record 8.
    QList<CategoryTable::Word> words;
    for (int n = 1; n <= 12; ++n)
        words << word(n, n == 2 || n == 4 || n == 6);
    EXPECT_EQ(PracticeMp3Plan::eligibleCount(words, false), 9);
    EXPECT_EQ(PracticeMp3Plan::eligibleCount(words, true), 12);

    // Eligible records are 1,3,5,7,8,9,10,11,12, so positions 5 to 7 are records 8, 9 and 10;
    // number holds the position 5, not the record number 8.
    const PracticeMp3Plan range = plan(words, 5, 7);
    ASSERT_EQ(range.words().size(), 3);
    EXPECT_EQ(range.words().at(0).number, 5);
    EXPECT_EQ(range.words().at(0).first, "p8");
    EXPECT_EQ(range.words().at(1).first, "p9");
    EXPECT_EQ(range.words().at(2).first, "p10");

    // With banked words counted, each position equals its record number, so 5 to 6 gives p5 and
    // p6.
    const PracticeMp3Plan banked = plan(words, 5, 6, true, 3, true);
    ASSERT_EQ(banked.words().size(), 2);
    EXPECT_EQ(banked.words().at(0).first, "p5");
    EXPECT_EQ(banked.words().at(1).first, "p6");
}

TEST_F(Mp3PlanTest, SequenceIsFirstClipPauseSecondClipAndOneSecond)
{
    install(1, 0.5);
    install(2, 0.5, false, true); // word 2 lacks its primary clip
    const QList<CategoryTable::Word> words { word(1), word(2) };

    // Word 2 has no primary clip, so when primary comes first it loses both that clip and its gap:
    // six items, not eight.
    const PracticeMp3Plan primaryFirst = plan(words, 1, 2, true, 3);
    EXPECT_EQ(primaryFirst.items(),
              (QList<Item> { Item::clip(stock(Side::Primary, 1)), Item::silence(3),
                             Item::clip(stock(Side::Secondary, 1)), Item::silence(1),
                             Item::clip(stock(Side::Secondary, 2)), Item::silence(1) }));
    // Holds only the clips, without the silences.
    EXPECT_EQ(primaryFirst.previewList(),
              (QStringList { stock(Side::Primary, 1), stock(Side::Secondary, 1),
                             stock(Side::Secondary, 2) }));
    // Items 0 to 3 belong to word 1 and items 4 to 5 to word 2.
    EXPECT_EQ(primaryFirst.wordOfItem(0)->number, 1);
    EXPECT_EQ(primaryFirst.wordOfItem(3)->number, 1);
    EXPECT_EQ(primaryFirst.wordOfItem(4)->number, 2);
    // Index 6 lies past the last of the six items.
    EXPECT_EQ(primaryFirst.wordOfItem(6), nullptr);

    // Learning language first: word 2's missing primary clip is now its second, kept to fail.
    const PracticeMp3Plan learningFirst = plan(words, 1, 2, false, 5);
    EXPECT_EQ(learningFirst.words().at(0).first, "s1");
    // Both words now get four items each, with the gap of 5 after each first clip.
    EXPECT_EQ(learningFirst.items(),
              (QList<Item> { Item::clip(stock(Side::Secondary, 1)), Item::silence(5),
                             Item::clip(stock(Side::Primary, 1)), Item::silence(1),
                             Item::clip(stock(Side::Secondary, 2)), Item::silence(5),
                             Item::clip(stock(Side::Primary, 2)), Item::silence(1) }));
}

TEST_F(Mp3PlanTest, PlannedFileDecodesToExactlyItsClipsAndPauses)
{
    install(1, 0.6);
    install(2, 0.9);
    TempDir out;
    const PracticeMp3Plan twoWords = plan({ word(1), word(2) }, 1, 2, true, 3);
    const PracticeMp3::Result result
        = PracticeMp3::build({ twoWords.items(), out.path(), QStringLiteral("Food"), 1 });
    // The failure detail is printed if the build does not finish.
    ASSERT_EQ(result.outcome, PracticeMp3::Outcome::Done) << result.detail.toStdString();

    // Silence for each of 2 words is a 3 s gap plus 1 s at the end, at 44100 frames a second: 2 ×
    // 4 × 44100 = 352800 frames.
    qint64 expected = 2 * (3 + 1) * 44100;
    for (const int n : { 1, 2 })
        for (const Side side : { Side::Primary, Side::Secondary })
            expected += TestSounds::decode(stock(side, n)).frames;
    // Exact equality: the file may hold no padding and lose no frames around clips or pauses.
    EXPECT_EQ(TestSounds::decode(out.file(QStringLiteral("Food.mp3"))).frames, expected);
}

TEST(Mp3RangeTest, FinishBeforeStartKeepsTheRangeAndAWholeRangeIsAllWords)
{
    PracticeMp3Range range;
    // 30 words and 20 wanted gives 1 to 20, which is not all of them.
    range.reset(30, 20);
    EXPECT_EQ(range.start, 1);
    EXPECT_EQ(range.finish, 20);
    EXPECT_FALSE(range.allWords);

    // 5 to 20 wants 20 − 5 + 1 = 16 words.
    ASSERT_TRUE(range.choose(5, 20));
    EXPECT_EQ(range.wanted(), 16);
    // A refused choice leaves start and finish as they were.
    EXPECT_FALSE(range.choose(5, 3));
    EXPECT_EQ(range.start, 5);
    EXPECT_EQ(range.finish, 20);
    // A finish past the 30 words is also refused.
    EXPECT_FALSE(range.choose(5, 31));

    // A range covering every word sets allWords.
    ASSERT_TRUE(range.choose(1, 30));
    EXPECT_TRUE(range.allWords);
    range.reset(12, 20); // another category: still all of its words
    EXPECT_EQ(range.finish, 12);
    EXPECT_TRUE(range.allWords);

    range.allWords = false;
    range.reset(8, 50);
    EXPECT_EQ(range.finish, 8);
    EXPECT_TRUE(range.allWords) << "fewer words than wanted are all words";

    range.allWords = false;
    // With no words, nothing is wanted and even 1 to 1 is refused.
    range.reset(0, 50);
    EXPECT_EQ(range.wanted(), 0);
    EXPECT_FALSE(range.choose(1, 1));
}

TEST_F(Mp3PlanTest, SettingsOutOfRangeReadAsDefaults)
{
    // The MP3 options live in their own subsection of the pair section.
    const QString section = session.pairSubSection(QStringLiteral("MP3"));
    PracticeMp3Settings defaults = PracticeMp3Settings::read(session);
    EXPECT_TRUE(defaults.primaryFirst);
    EXPECT_FALSE(defaults.includeBanked);
    EXPECT_EQ(defaults.gap, 2);
    EXPECT_EQ(defaults.copies, 1);
    EXPECT_EQ(defaults.wordsWanted, 50);
    EXPECT_EQ(defaults.fileLocation, session.userDataFolder + "/Practice MP3");

    // 0 and 6 lie outside the accepted gaps, 5 (below) inside; text and empty also fall back to 2.
    for (const char *gap : { "0", "6", "-1", "two", "" }) {
        session.saveSetting(section, QStringLiteral("Gap"), QString::fromLatin1(gap));
        EXPECT_EQ(PracticeMp3Settings::read(session).gap, 2) << gap;
    }
    session.saveSetting(section, QStringLiteral("Gap"), QStringLiteral("5"));
    session.saveSetting(section, QStringLiteral("Copies"), QStringLiteral("500"));
    session.saveSetting(section, QStringLiteral("LastCategory"), QStringLiteral("40"));
    // Copies of 500 and a last category of 40 are out of range and read as 1 and 0.
    const PracticeMp3Settings read = PracticeMp3Settings::read(session);
    EXPECT_EQ(read.gap, 5);
    EXPECT_EQ(read.copies, 1);
    EXPECT_EQ(read.lastCategory, 0);

    PracticeMp3Settings chosen = read;
    chosen.primaryFirst = false;
    chosen.includeBanked = true;
    chosen.copies = 3;
    chosen.lastCategory = 17;
    chosen.fileLocation = dir.file(QStringLiteral("out"));
    // Written, then read back: every changed field must survive the round trip.
    chosen.write(session);
    const PracticeMp3Settings again = PracticeMp3Settings::read(session);
    EXPECT_FALSE(again.primaryFirst);
    EXPECT_TRUE(again.includeBanked);
    EXPECT_EQ(again.copies, 3);
    EXPECT_EQ(again.lastCategory, 17);
    EXPECT_EQ(again.fileLocation, chosen.fileLocation);

    const struct
    {
        const char *text;
        int copies; // 0: refused
    } cases[] = { { "1", 1 },   { " 100 ", 100 }, { "0", 0 }, { "101", 0 },
                  { "2.5", 0 }, { "abc", 0 },     { "", 0 },  { "-3", 0 } };
    // copiesFrom accepts whole numbers 1 to 100, surrounding spaces allowed, and refuses the rest
    // with an empty optional, shown here as 0.
    for (const auto &c : cases)
        EXPECT_EQ(PracticeMp3Settings::copiesFrom(QString::fromLatin1(c.text)).value_or(0),
                  c.copies)
            << c.text;
}

} // namespace

namespace {

// ---- imported words, spoken by the synthetic voice

TEST_F(PracticeFixture, APracticeMp3OfImportedWordsHoldsTheirSpokenWordsAndThePauses)
{
    // Imported words: audio number 0, no recording on either side.
    QList<CategoryTable::Word> words;
    // Three imported words numbered 1 to 3, each with audio number 0, so no stock path exists.
    for (const char *text : { "la manzana", "el pan", "la leche" }) {
        CategoryTable::Word w = word(int(words.size()) + 1);
        w.custom = true;
        w.audioNo = 0;
        w.secondary = QString::fromUtf8(text);
        words << w;
    }
    // Precondition: "custom1" must exist, because the result is dereferenced unchecked.
    const L::Category &custom = *L::byTag(QStringLiteral("custom1"));
    // Banked words left out, primary first, gap 2, range 1 to 3.
    const PracticeMp3Plan plan
        = PracticeMp3Plan::build(session, custom, words, { false, true, 2, 1, 3 });
    // Speech supplies sound for every word, so none is reported without sound.
    EXPECT_TRUE(plan.wordsWithoutSound().isEmpty());
    const QList<Item> items = plan.items();
    // 3 words × (clip, gap, clip, silence) = 12 items.
    ASSERT_EQ(items.size(), 12);

    double spokenSeconds = 0;
    // Even indices are the clips: i % 4 == 0 is a word's primary clip, i % 4 == 2 its secondary,
    // and i / 4 is the word.
    for (int i = 0; i < items.size(); i += 2) {
        const auto request = SpeechRequest::fromSource(items.at(i).clipPath);
        ASSERT_TRUE(request) << i;
        EXPECT_EQ(request->text, i % 4 == 0 ? words.at(i / 4).primary : words.at(i / 4).secondary);
        // Speaks each request to learn its length, so the expected file duration can be summed.
        spokenSeconds += SpeechSynthesizer::shared().speak(*request).get()->seconds();
    }
    EXPECT_EQ(items.at(1), Item::silence(2));
    EXPECT_EQ(items.at(3), Item::silence(1));

    TempDir out;
    const PracticeMp3::Result result
        = PracticeMp3::build({ items, out.path(), QStringLiteral("Custom"), 1 });
    ASSERT_EQ(result.outcome, PracticeMp3::Outcome::Done) << result.detail.toStdString();
    // Adds 3 words × (2 s gap + 1 s closing silence) to the spoken time.
    const double expected = spokenSeconds + 3 * (2 + 1);
    const TestSounds::Decoded decoded = TestSounds::decode(out.file(QStringLiteral("Custom.mp3")));
    // Compared within 0.1 s, not frame for frame as with stock clips.
    EXPECT_NEAR(double(decoded.frames) / PracticeMp3::SampleRate, expected, 0.1);
    // A peak above 0.05 shows the speech is audible, not silence.
    EXPECT_GT(decoded.peak, 0.05);
}

} // namespace
