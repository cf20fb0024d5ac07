/*
 * Tests the practice play list and its player. PracticePlayList::build turns a category's words, a
 * start word and a repeat count into rows, one per word, and entries, a primary and a secondary
 * for each repeat, each carrying a countdown of words left and the audio to play. The audio comes
 * from a stock file, the learner's recording or speech, depending on the kind of word.
 * PracticePlayer hands out those entries a slot at a time in the chosen order: it can leave the
 * primary slot silent and loops when play is continuous. PlayListTest turns the synthetic voice
 * off; PlayListSpeechTest skips that step and checks speech requests; a third test checks
 * PracticeSettings.
 */
#include "study/practice/PracticePlayList.h"
#include "study/practice/PracticeFixture.h"
#include "study/practice/PracticePlayer.h"
#include "study/practice/PracticeSettings.h"

#include "core/settings/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace L = CategoryLayout;
using Side = WordMedia::Side;

namespace {

struct PlayListTest : PracticeFixture
{
    // Voice off, so missing stock files are kept as plain paths.
    PlayListTest() { withoutSpeech(); }

    // Words 1 to count, none banked.
    static QList<CategoryTable::Word> words(int count)
    {
        QList<CategoryTable::Word> list;
        for (int n = 1; n <= count; ++n)
            list << word(n);
        return list;
    }

    // The options go in the order includeBanked, startWord, repeats; category 1 is the default.
    PracticePlayList build(const QList<CategoryTable::Word> &list, int startWord, int repeats,
                           bool includeBanked = false, int category = 1) const
    {
        return PracticePlayList::build(session, L::byIndex(category), list,
                                       { includeBanked, startWord, repeats });
    }

    // The stock path the list should give category 1's word n, under the "gettingstarted" archive.
    QString stock(Side side, int n) const
    {
        return WordMedia::stockAudioPath(session, QStringLiteral("gettingstarted"),
                                         QStringLiteral("\\g"), n, side);
    }
};

TEST_F(PlayListTest, SessionFromStartWordHoldsEveryPairRepeatedWithItsCountdown)
{
    // 12 words from word 5 leaves 8 session words; 8 × 3 repeats × 2 sides = 48 entries.
    const PracticePlayList list = build(words(12), 5, 3);

    EXPECT_EQ(list.totalRecords(), 12);
    EXPECT_EQ(list.sessionWords(), 8);
    ASSERT_EQ(list.entries().size(), 48);
    EXPECT_EQ(list.rows().first().number, 5);
    EXPECT_EQ(list.rows().last().number, 12);
    for (int i = 0; i < 48; ++i) {
        const PracticePlayList::Entry &entry = list.entries().at(i);
        // Each word fills 6 entries (3 repeats × 2 sides), so i / 6 picks the word and i % 2 the
        // side.
        const int n = 5 + i / 6;
        const Side side = i % 2 == 0 ? Side::Primary : Side::Secondary;
        SCOPED_TRACE(i);
        // The countdown runs from 8 for word 5 down to 1 for word 12.
        EXPECT_EQ(entry.countdown, 8 - i / 6);
        EXPECT_EQ(entry.side, side);
        EXPECT_EQ(entry.audioPath, stock(side, n));
        EXPECT_EQ(entry.secondary, QStringLiteral("s%1").arg(n));
        EXPECT_EQ(entry.archiveName, QStringLiteral("gettingstarted"));
    }
    // The primary file lies under the primary language's folder and the secondary under the
    // learning language's.
    EXPECT_TRUE(list.entries().first().audioPath.endsWith(
        QStringLiteral("audio/English/gettingstarted/g5.mp3")));
    EXPECT_TRUE(list.entries().at(1).audioPath.endsWith(
        QStringLiteral("audio/Spanish/gettingstarted/g5.mp3")));
}

TEST_F(PlayListTest, BankedWordsAreLeftOutOfTheNumberingUnlessIncluded)
{
    QList<CategoryTable::Word> list = words(6);
    list[1].banked = list[3].banked = true; // words 2 and 4

    auto secondaries = [](const PracticePlayList &playList) {
        QStringList texts;
        for (const auto &row : playList.rows())
            texts << QStringLiteral("%1:%2").arg(row.number).arg(row.secondary);
        return texts;
    };
    // Qualifying words are 1, 3, 5 and 6; from position 2 that is records 3, 5 and 6, numbered 2
    // to 4.
    EXPECT_EQ(secondaries(build(list, 2, 1)), (QStringList { "2:s3", "3:s5", "4:s6" }));
    EXPECT_EQ(build(list, 2, 1).qualifyingWords(), 4);
    // With banked words included, numbers match records again.
    EXPECT_EQ(secondaries(build(list, 2, 1, true)),
              (QStringList { "2:s2", "3:s3", "4:s4", "5:s5", "6:s6" }));
    // A start word beyond the qualifying words leaves an empty session.
    const PracticePlayList beyond = build(list, 5, 2);
    // Start 5 is past the 4 qualifying words.
    EXPECT_EQ(beyond.sessionWords(), 0);
    EXPECT_TRUE(beyond.isEmpty());
}

TEST_F(PlayListTest, EachKindOfWordPlaysItsOwnRecordings)
{
    struct Case
    {
        const char *name;
        int category;
        bool custom;
        bool primRecorded;
        bool secRecorded;
        QString expectedPrimary; // "stock" for the stock file
        QString expectedSecondary;
        QString primaryFlag;
        QString secondaryFlag;
        QString archive;
    };
    const QString prim = QStringLiteral("/rec/p1.mp3");
    const QString sec = QStringLiteral("/rec/s1.mp3");
    // A custom word uses its own recordings only where recorded; each side left unrecorded gets an
    // empty path and "No". The hot-list word plays its paths and takes its archive from imageSet.
    const Case cases[] = {
        // A stock word plays its stock files even when PrimAudio/SecAudio are filled.
        { "stock", 1, false, false, false, "stock", "stock", "Yes", "Yes", "gettingstarted" },
        { "custom, both recorded", 1, true, true, true, prim, sec, "Yes", "Yes", "gettingstarted" },
        { "custom, learning side only", 15, true, false, true, "", sec, "No", "Yes", "" },
        { "custom, nothing recorded", 16, true, false, false, "", "", "No", "No", "" },
        { "hot list", L::HotList, false, false, false, prim, sec, "Yes", "Yes", "food" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CategoryTable::Word w = word(1);
        w.custom = c.custom;
        w.primRecorded = c.primRecorded;
        w.secRecorded = c.secRecorded;
        w.primAudio = prim;
        w.secAudio = sec;
        // Only the hot-list case is expected to take "food" as its archive.
        w.imageSet = QStringLiteral("food");
        // One word, start 1 and one repeat gives exactly two entries.
        const PracticePlayList list = build({ w }, 1, 1, false, c.category);
        ASSERT_EQ(list.entries().size(), 2);
        EXPECT_EQ(list.entries().at(0).audioPath,
                  c.expectedPrimary == "stock" ? stock(Side::Primary, 1) : c.expectedPrimary);
        EXPECT_EQ(list.entries().at(1).audioPath,
                  c.expectedSecondary == "stock" ? stock(Side::Secondary, 1) : c.expectedSecondary);
        EXPECT_EQ(list.rows().first().primaryRecorded, c.primaryFlag);
        EXPECT_EQ(list.rows().first().secondaryRecorded, c.secondaryFlag);
        EXPECT_EQ(list.entries().at(0).archiveName, c.archive);
    }
}

TEST_F(PlayListTest, CountdownCountsWordsEvenWhenNeighboursShareTheirText)
{
    QList<CategoryTable::Word> list = words(3);
    list[1].secondary = list[0].secondary; // two words with the same translation
    // 3 words × 2 repeats × 2 sides = 12 entries; the countdown follows position, so word 2 keeps
    // 2 although its text equals word 1's.
    const PracticePlayList playList = build(list, 1, 2);
    QList<int> countdowns;
    for (const auto &entry : playList.entries())
        countdowns << entry.countdown;
    EXPECT_EQ(countdowns, (QList<int> { 3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1 }));
}

TEST_F(PlayListTest, PlayerHearsEachPairInTheChosenOrderAndSkipsPrimaryWhenAsked)
{
    // A learner's word: both recordings lie in the data folder, whose path names the learning
    // language, so only the side of an entry can tell the primary recording apart.
    CategoryTable::Word custom = word(2);
    // Makes both sides recorded custom paths, so any difference seen below comes from the side and
    // order, not from where the files lie.
    custom.custom = custom.primRecorded = custom.secRecorded = true;
    custom.primAudio = session.userDataFolder + QStringLiteral("/audio/custom1/p2.mp3");
    custom.secAudio = session.userDataFolder + QStringLiteral("/audio/custom1/s2.mp3");
    const PracticePlayList list = build({ custom }, 1, 1, false, 15);

    struct Case
    {
        bool primaryFirst;
        bool playPrimary;
        QStringList heard; // each slot: the path heard, or "-" for a silent slot
        QString firstWord;
    };
    const Case cases[] = {
        { false, true, { custom.secAudio, custom.primAudio }, "s2" },
        { true, true, { custom.primAudio, custom.secAudio }, "p2" },
        { true, false, { "-", custom.secAudio }, "p2" },
        { false, false, { custom.secAudio, "-" }, "s2" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("primaryFirst %1 playPrimary %2")
                         .arg(c.primaryFirst)
                         .arg(c.playPrimary)
                         .toStdString());
        PracticePlayer player;
        // The bool chooses whether the primary entry is played first.
        player.start(list, c.primaryFirst);
        QStringList heard;
        for (int slot = 0; slot < 2; ++slot) {
            // next takes continuous play, then whether to play the primary; with playPrimary false
            // the primary slot still comes up but is not heard.
            const PracticePlayer::Step step = player.next(false, c.playPrimary);
            ASSERT_FALSE(step.ended);
            EXPECT_EQ(step.firstWord, c.firstWord);
            EXPECT_EQ(step.firstOfPair, slot == 0);
            heard << (step.heard ? step.entry.audioPath : QStringLiteral("-"));
        }
        EXPECT_EQ(heard, c.heard);
        // Without continuous play the player ends after the single pair.
        EXPECT_TRUE(player.next(false, c.playPrimary).ended);
    }
}

TEST_F(PlayListTest, PlayerLoopsWithContinuousPlayAndStopsWhenAsked)
{
    PracticePlayer player;
    player.start(build(words(2), 1, 1), true);
    QStringList order;
    // Six slots over two words: the last two show the return to word 1.
    for (int i = 0; i < 6; ++i) {
        const PracticePlayer::Step step = player.next(true, true);
        ASSERT_FALSE(step.ended);
        order << step.entry.audioPath;
    }
    EXPECT_EQ(order,
              (QStringList { stock(Side::Primary, 1), stock(Side::Secondary, 1),
                             stock(Side::Primary, 2), stock(Side::Secondary, 2),
                             stock(Side::Primary, 1), stock(Side::Secondary, 1) }));
    // A stop request ends the player even with continuous play on.
    player.requestStop();
    EXPECT_TRUE(player.next(true, true).ended);

    PracticePlayer empty;
    // A default-built list has no entries, so the first next already ends.
    empty.start(PracticePlayList(), false);
    EXPECT_TRUE(empty.next(true, true).ended);
}

TEST(PracticeSettingsTest, ValuesAreReadIntoRangeAndWrittenBack)
{
    TempDir dir;
    Session session;
    session.settingsApp = QStringLiteral("GlossarionML-English");
    session.pairSection = QStringLiteral("Learner\\English-Spanish");
    session.userSettings = std::make_unique<UserSettings>(dir.file(QStringLiteral("settings")));

    // An empty settings file yields these defaults.
    const PracticeSettings defaults = PracticeSettings::read(session);
    EXPECT_EQ(defaults.lastPractice, 0);
    EXPECT_EQ(defaults.repeats, 1);
    EXPECT_EQ(defaults.gap, 1);
    EXPECT_TRUE(defaults.playPrimary);
    EXPECT_FALSE(defaults.includeBanked);
    EXPECT_FALSE(defaults.primaryFirst);

    struct Case
    {
        const char *key;
        const char *value;
        int (*get)(const PracticeSettings &);
        int expected;
    };
    // Values are clamped: gap to 1–5 and repeats to 1–8, with unreadable text read as 1; a last
    // practice of 17 is kept but 18 and −1 read as 0.
    const Case cases[] = {
        { "Gap", "0", [](const PracticeSettings &s) { return s.gap; }, 1 },
        { "Gap", "9", [](const PracticeSettings &s) { return s.gap; }, 5 },
        { "Gap", "3", [](const PracticeSettings &s) { return s.gap; }, 3 },
        { "Repeats", "0", [](const PracticeSettings &s) { return s.repeats; }, 1 },
        { "Repeats", "12", [](const PracticeSettings &s) { return s.repeats; }, 8 },
        { "Repeats", "x", [](const PracticeSettings &s) { return s.repeats; }, 1 },
        { "LastPractice", "17", [](const PracticeSettings &s) { return s.lastPractice; }, 17 },
        { "LastPractice", "18", [](const PracticeSettings &s) { return s.lastPractice; }, 0 },
        { "LastPractice", "-1", [](const PracticeSettings &s) { return s.lastPractice; }, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // The same session is used for every case, so each write replaces the key's previous
        // value.
        session.saveSetting(PracticeSettings::section(session), QString::fromLatin1(c.key),
                            QString::fromLatin1(c.value));
        EXPECT_EQ(c.get(PracticeSettings::read(session)), c.expected);
    }

    PracticeSettings chosen;
    chosen.lastPractice = 17;
    chosen.repeats = 8;
    chosen.gap = 5;
    chosen.playPrimary = false;
    chosen.includeBanked = true;
    chosen.primaryFirst = true;
    chosen.write(session);
    // The section is the pair section plus "\\Practice"; booleans are stored as "0" and "1".
    const QString section = session.pairSection + QStringLiteral("\\Practice");
    EXPECT_EQ(session.setting(section, QStringLiteral("PlayPrimary")), QStringLiteral("0"));
    EXPECT_EQ(session.setting(section, QStringLiteral("PrimaryFirst")), QStringLiteral("1"));
    // Reads back every field that was written.
    const PracticeSettings back = PracticeSettings::read(session);
    EXPECT_EQ(back.lastPractice, 17);
    EXPECT_EQ(back.repeats, 8);
    EXPECT_EQ(back.gap, 5);
    EXPECT_FALSE(back.playPrimary);
    EXPECT_TRUE(back.includeBanked);
    EXPECT_TRUE(back.primaryFirst);
}

} // namespace

namespace {

// ---- the synthetic voice

struct PlayListSpeechTest : PracticeFixture
{
};

TEST_F(PlayListSpeechTest, WordsWithoutRecordingAreSpokenInTheirLanguageAndRecordingsWin)
{
    // A stock word whose primary recording is installed and whose learning-language one is not.
    const QString stockPrimary = WordMedia::stockAudioPath(
        session, QStringLiteral("gettingstarted"), QStringLiteral("\\g"), 1, Side::Primary);
    // The folder must exist before the placeholder file can be written into it.
    QDir().mkpath(QFileInfo(stockPrimary).absolutePath());
    QFile file(stockPrimary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes only make the file exist; they are never decoded here.
    file.write("recorded");
    file.close();
    const PracticePlayList stock
        = PracticePlayList::build(session, L::byIndex(1), { word(1) }, { false, 1, 1 });
    ASSERT_EQ(stock.entries().size(), 2);
    // An existing recording is played as a path, not spoken.
    EXPECT_EQ(stock.entries().at(0).audioPath, stockPrimary);
    // The learning-language file is absent, so its entry holds a speech request in place of a
    // path.
    const auto secondary = SpeechRequest::fromSource(stock.entries().at(1).audioPath);
    ASSERT_TRUE(secondary);
    EXPECT_EQ(secondary->text, QStringLiteral("s1"));
    // The secondary is spoken with the voice chosen for Spanish.
    EXPECT_EQ(secondary->voice, WordVoice::voiceFor(session, QStringLiteral("Spanish")));

    // An imported word has no recording on either side: both are spoken, and heard.
    CategoryTable::Word imported = word(2);
    imported.custom = true;
    imported.audioNo = 0;
    const PracticePlayList custom
        = PracticePlayList::build(session, L::byIndex(16), { imported }, { false, 1, 1 });
    ASSERT_EQ(custom.entries().size(), 2);
    const auto primary = SpeechRequest::fromSource(custom.entries().at(0).audioPath);
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->text, QStringLiteral("p2"));
    EXPECT_EQ(primary->voice, WordVoice::voiceFor(session, QStringLiteral("English")));
    // Each side is spoken in its own language's voice.
    EXPECT_NE(primary->voice, secondary->voice);
    // Both spoken entries count as heard.
    EXPECT_TRUE(PracticePlayList::isHeard(custom.entries().at(0), true));
    EXPECT_TRUE(PracticePlayList::isHeard(custom.entries().at(1), false));
}

} // namespace
