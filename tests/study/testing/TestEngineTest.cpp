/*
 * Exercises TestEngine through EngineFixture. Each test writes a food table, and sometimes a hot
 * list, then loads or starts the test and answers words through the fixture. It checks the run
 * state, the table as read back, and what FakeView, the scripted dialogs, the audio backend and
 * the pauses recorded. FakeView's answers queue supplies the Yes or No to bank questions, and
 * dialogs.windowAnswers answers the engine's own dialogs. Words are tracked by record number, so
 * several tests delete rows mid-test to check that results reach only the words still in their
 * recorded place.
 */
#include "study/testing/EngineFixture.h"

#include "audio/FeedbackSounds.h"
#include "audio/TestSounds.h"
#include "audio/WordVoice.h"
#include "core/dbf/Table.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"
#include "words/CompanionTables.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace L = CategoryLayout;

namespace {

// Lists the source words of the loaded test words in run order, for comparing the selection
// against an expected list.
QStringList sources(const TestRun &run)
{
    QStringList texts;
    for (const TestWord &word : run.testWords)
        texts << word.sourceWord;
    return texts;
}

// Reads the engine's trace file. A missing file gives an empty string, which matches no expected
// sequence of marks.
QString traceText(const Session &session)
{
    QFile file(session.programFolder + QStringLiteral("/debug.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// ---- loading

TEST(TestLoading, TakesTheFirstUnbankedWordsInTableOrder)
{
    struct Case
    {
        bool phrase;
        int expected;
    };
    // A word category takes 20 words and a phrase category takes 10.
    for (const Case c : { Case { false, 20 }, Case { true, 10 } }) {
        EngineFixture f;
        f.session.phraseCategory = c.phrase;
        QList<WordRow> rows = EngineFixture::words(40);
        for (int n : { 2, 5, 6, 30, 31 }) // five banked words among 40
            rows[n - 1].banked = true;
        f.writeTable(rows);
        {
            // Only "Yes" after trimming banks a word.
            dbf::Table table(f.tablePath(), dbf::OpenMode::ReadWrite, f.session.databaseKey);
            // Record 8 gets a lowercase "yes". The expected list below still contains p8, so only
            // an exact "Yes" after trimming counts as banked.
            table.go(8);
            table.field(L::Banked).assign(QStringLiteral("yes"));
        }
        ASSERT_TRUE(f.engine.loadTest());
        const TestRun &run = f.engine.run();
        QStringList expected;
        // With the five banked numbers skipped, 20 words run p1, p3, p4, p7…p23 and 10 words run
        // p1, p3, p4, p7…p13. Records 30 and 31 are never reached.
        for (int n = 1; expected.size() < c.expected; ++n)
            if (!QList<int> { 2, 5, 6, 30, 31 }.contains(n))
                expected << QStringLiteral("p%1").arg(n);
        EXPECT_EQ(sources(run), expected) << "phrase " << c.phrase;
        EXPECT_EQ(run.loadedWordCount, c.expected);
        // The last choice index is the count minus one: 19 or 9.
        EXPECT_EQ(run.lastChoiceIndex, c.expected - 1);
        // The third loaded word is p4, because p2 is skipped. It keeps its table record number,
        // not its place in the test.
        EXPECT_EQ(run.testWords.at(2).recordNo, 4); // p4 is record 4
        EXPECT_EQ(f.view.text(QStringLiteral("lblTotalWords")), QString::number(c.expected));
    }
}

TEST(TestLoading, DirectionFollowsPrimaryFirst)
{
    EngineFixture f;
    // With primaryFirst off, the secondary side is asked and the primary side is the answer.
    f.session.primaryFirst = false;
    f.writeTable(EngineFixture::words(3));
    ASSERT_TRUE(f.engine.loadTest());
    EXPECT_EQ(f.engine.run().testWords.first().sourceWord, QStringLiteral("s1"));
    EXPECT_EQ(f.engine.run().testWords.first().targetWord, QStringLiteral("p1"));
}

TEST(TestLoading, MissingTableIsReportedAndLoadsNothing)
{
    EngineFixture f;
    // No table is written, so loading fails and shows one dialog naming the missing path.
    EXPECT_FALSE(f.engine.loadTest());
    ASSERT_EQ(f.dialogs.shown.size(), 1);
    EXPECT_TRUE(f.dialogs.shown.first().text.contains(f.tablePath()));
    EXPECT_TRUE(f.engine.run().testWords.isEmpty());
}

TEST(TestLoading, WritesTheDefaultFeedbackSounds)
{
    EngineFixture f;
    f.writeTable(EngineFixture::words(3));
    ASSERT_TRUE(f.engine.loadTest());
    // Loading stores the default feedback sounds in the feedback section of the settings.
    EXPECT_EQ(f.session.setting(FeedbackSounds::section(f.session), QStringLiteral("Correct")),
              QStringLiteral("Till"));
    EXPECT_EQ(f.session.setting(FeedbackSounds::section(f.session), QStringLiteral("SoundsSet")),
              QStringLiteral("1"));
}

// ---- the board

TEST(TestBoard, SevenWordsLeaveThirteenEmptyBoxesAndTheBoardStaysInRoundTwo)
{
    EngineFixture f;
    f.writeTable(EngineFixture::words(7));
    f.start();
    QStringList board = f.engine.board();
    // The board always has 20 boxes; with 7 words, 13 of them stay empty strings.
    ASSERT_EQ(board.size(), 20);
    EXPECT_EQ(board.count(QString()), 13);
    QStringList words = board;
    words.removeAll(QString());
    words.sort();
    EXPECT_EQ(words, (QStringList { "s1", "s2", "s3", "s4", "s5", "s6", "s7" }));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(f.view.text(QStringLiteral("cmdChoice_%1").arg(i)), board.at(i));

    // s1 wrong in round 1, everything else right; round 2 keeps the captions.
    f.answer(QStringLiteral("s2"));
    // Right answers continue until the round number moves on. The board and the button captions
    // must then be unchanged.
    while (f.engine.run().roundNumber == 1)
        f.answer(f.rightAnswer());
    ASSERT_EQ(f.engine.run().roundNumber, 2);
    EXPECT_EQ(f.engine.board(), board);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(f.view.text(QStringLiteral("cmdChoice_%1").arg(i)), board.at(i));
}

TEST(TestBoard, HearWordOffersTheSourceWords)
{
    EngineFixture f;
    // In HearWord the word to pick is heard, so the board holds the primary side, p1…p3, rather
    // than s1…s3.
    f.session.testType = TestTypes::HearWord;
    f.writeTable(EngineFixture::words(3));
    f.start();
    QStringList words = f.engine.board();
    words.removeAll(QString());
    words.sort();
    EXPECT_EQ(words, (QStringList { "p1", "p2", "p3" }));
}

// ---- answers and credits

TEST(TestAnswers, CreditOnlyInRoundOneAndWrongAnswersKeepCredits)
{
    EngineFixture f;
    QList<WordRow> rows = EngineFixture::words(3);
    // p1 starts with 0 credits, p2 with 1 and p3 with 2.
    rows[1].credits = 1;
    rows[2].credits = 2; // reaches 3 with a right answer: the learner says No
    f.writeTable(rows);
    // One No is queued for the bank question asked when p3 reaches 3 credits.
    f.view.answers.enqueue(false);
    // Round 1: p1 right, p2 wrong, p3 right; round 2: p2 right.
    f.runTest([&](const TestRun &run) {
        // Round 1: p1 is right and gets 1 credit, p2 answered with s1 is wrong, and p3 is right
        // and reaches 3, where the queued No keeps it unbanked. Round 2: p2 is right but gains
        // nothing, because credits come only in round 1.
        return run.roundNumber == 1 && run.currentWord.sourceWord == QLatin1String("p2")
            ? QStringLiteral("s1")
            : f.rightAnswer();
    });
    const QList<CategoryTable::Word> words = f.tableWords();
    EXPECT_EQ(words[0].credits, 1);
    EXPECT_EQ(words[1].credits, 1); // wrong in round 1, right in round 2: no credit, none lost
    EXPECT_EQ(words[2].credits, 3);
    EXPECT_FALSE(words[2].banked);
    EXPECT_EQ(f.view.messageTexts(),
              (QStringList { "Bank this word?", "End of round", "Test complete" }));
}

TEST(TestAnswers, BankingAtThreeCredits)
{
    EngineFixture f;
    QList<WordRow> rows = EngineFixture::words(2);
    rows[0].credits = 2;
    rows[1].credits = 5;
    f.writeTable(rows);
    // Yes banks p1 at 3 credits. p2 goes from 5 to 6 credits and stays unbanked, so lblBanked
    // shows 1.
    f.view.answers << true << false;
    f.runTest([&](const TestRun &) { return f.rightAnswer(); });
    const QList<CategoryTable::Word> words = f.tableWords();
    EXPECT_TRUE(words[0].banked);
    EXPECT_EQ(words[0].credits, 3);
    EXPECT_FALSE(words[1].banked);
    EXPECT_EQ(words[1].credits, 6);
    EXPECT_EQ(f.view.bankedRows, QList<int> { 2 });
    EXPECT_TRUE(f.session.menuRefreshNeeded);
    EXPECT_EQ(f.view.text(QStringLiteral("lblBanked")), QStringLiteral("1"));
}

TEST(TestAnswers, AllRightInRoundOneGoesStraightToTheEnd)
{
    EngineFixture f;
    f.writeTable(EngineFixture::words(4));
    f.runTest([&](const TestRun &) { return f.rightAnswer(); });
    // With every word right in round 1 there is no round 2 and no "End of round" message, and the
    // closing message has OK only.
    EXPECT_EQ(f.view.messageTexts(), QStringList { "Test complete" });
    EXPECT_TRUE(f.view.messages.first().okOnly);
    EXPECT_EQ(f.view.mainWindowShown, 1);
    EXPECT_EQ(f.view.unloaded, 1);
    EXPECT_EQ(f.session.openedFrom, QStringLiteral("test"));
    EXPECT_FALSE(f.engine.run().testRunning);
    for (const CategoryTable::Word &word : f.tableWords())
        EXPECT_EQ(word.credits, 1);
    // The end of the test writes exactly this sequence of trace marks, one per line, into
    // debug.txt.
    EXPECT_EQ(traceText(f.session), QStringLiteral("t1\nt1a\nt1b\nt1c\nt2\nt3\nt4\nt5\nt6\n"));
}

TEST(TestAnswers, TypedAnswersIgnoreCaseAndOuterBlanksOnly)
{
    struct Case
    {
        const char *target;
        const char *typed; // as the window hands it over: trimmed
        bool right;
    };
    // The stored target is compared after trimming and ignoring case, while accents, inner blanks
    // and punctuation all count. The alternative is never accepted. "XXXXX" is what Show Answer
    // submits, so it is wrong except for a target that is itself xxxxx.
    const Case cases[] = {
        { "la mañana", "LA MAÑANA", true },  { " el pan ", "el pan", true },
        { "la mañana", "la manana", false }, // accent
        { "el pan", "elpan", false }, // inner blank
        { "sí, señor", "sí señor", false }, // comma
        { "el coche", "el auto", false }, // the alternative is never accepted
        { "el coche", "XXXXX", false }, // Show Answer
        { "xxxxx", "XXXXX", true }, // the sentinel matches such a word
    };
    for (const Case &c : cases) {
        EngineFixture f;
        f.session.testType = TestTypes::TypeAnswer;
        QList<WordRow> rows { WordRow::of(QStringLiteral("word"), QString::fromUtf8(c.target)),
                              WordRow::of(QStringLiteral("other"), QStringLiteral("otro")) };
        rows[0].alternative = QStringLiteral("el auto");
        f.writeTable(rows);
        f.start();
        f.answer(QString::fromUtf8(c.typed));
        EXPECT_EQ(f.engine.run().lastAnswerRight, c.right) << c.target << " / " << c.typed;
        // correctInRound counts just this one answer: 1 when it is right, 0 when it is wrong.
        EXPECT_EQ(f.engine.run().correctInRound, c.right ? 1 : 0);
    }
}

TEST(TestAnswers, AnEmptyAnswerDoesNothing)
{
    EngineFixture f;
    f.writeTable(EngineFixture::words(2));
    f.start();
    // An empty given answer must make checkAnswer return without moving either counter or taking a
    // word out of the test.
    f.engine.run().givenAnswer.clear();
    f.engine.checkAnswer();
    EXPECT_EQ(f.engine.run().correctInRound + f.engine.run().wrongInRound, 0);
    EXPECT_EQ(f.engine.run().testWords.size(), 2);
}

TEST(TestAnswers, WrongAnswerShowsTheAnswerAndPausesAfterItsSound)
{
    EngineFixture f;
    WordVoice::save(f.session, { false, 175, 50 }); // no synthetic voice either
    f.session.soundsEnabled = QStringLiteral("1");
    const QString sounds = f.dir.file(QStringLiteral("audio/sounds"));
    QDir().mkpath(sounds);
    // Writes half-second tones for the wrong-answer, right-answer and Gong sounds.
    TestSounds::writeTone(sounds + QStringLiteral("/Gasp.mp3"), 0.5);
    TestSounds::writeTone(sounds + QStringLiteral("/Till.mp3"), 0.5);
    TestSounds::writeTone(sounds + QStringLiteral("/Gong.mp3"), 0.5);
    QList<WordRow> rows = EngineFixture::words(2);
    // The annotation is shown after the word with a single blank, giving "p1 (m)".
    rows[0].annotation = QStringLiteral("(m)"); // one blank from the word
    f.writeTable(rows);
    f.start();
    EXPECT_EQ(f.view.text(QStringLiteral("lblWords")), QStringLiteral("p1 (m)"));
    f.answer(QStringLiteral("s2"));
    // A wrong answer plays Gasp, records one fixed 1000 ms pause and shows the right answer with
    // its annotation.
    EXPECT_EQ(f.pauses.pauses, QList<int> { 1000 });
    EXPECT_EQ(f.view.text(QStringLiteral("lblShowAnswer")), QStringLiteral("s1 (m)"));
    EXPECT_EQ(f.view.text(QStringLiteral("lblResult_0")), QStringLiteral("Wrong"));
    EXPECT_EQ(f.audio->played(AudioChannel::Quick).value(0), sounds + QStringLiteral("/Gasp.mp3"));
    // No stock recording is installed: the repeat button says so.
    EXPECT_EQ(f.view.tag(QStringLiteral("cmdRepeat")), QStringLiteral("no audio"));

    f.answer(f.rightAnswer());
    // A right answer waits on untilQuiet instead, so its Till sound plays to the end.
    EXPECT_EQ(f.pauses.quiet.size(), 1); // the right-answer sound plays to its end
    EXPECT_EQ(f.audio->played(AudioChannel::Quick).value(1), sounds + QStringLiteral("/Till.mp3"));
}

TEST(TestAnswers, TheWordsRecordingPlaysAfterAnAnswer)
{
    EngineFixture f;
    const QString folder = f.dir.file(QStringLiteral("audio/Spanish/food"));
    QDir().mkpath(folder);
    // f1.mp3 in the learning language's food folder belongs to word 1, because audioNo 0 means the
    // row number.
    TestSounds::writeTone(folder + QStringLiteral("/f1.mp3"), 0.3);
    f.writeTable(EngineFixture::words(2));
    f.start();
    f.answer(f.rightAnswer());
    // Only the recording plays on the quick channel, and the repeat button's tag is left empty.
    EXPECT_EQ(f.audio->played(AudioChannel::Quick), QStringList { folder + "/f1.mp3" });
    EXPECT_TRUE(f.engine.run().audioFound);
    EXPECT_EQ(f.view.tag(QStringLiteral("cmdRepeat")), QString());
}

TEST(TestAnswers, AWordWithoutRecordingIsSpokenAndRepeatSaysSo)
{
    EngineFixture f;
    // The recording of the first word is installed; the second's is not.
    const QString folder = f.dir.file(QStringLiteral("audio/Spanish/food"));
    QDir().mkpath(folder);
    TestSounds::writeTone(folder + QStringLiteral("/f1.mp3"), 0.3);
    QList<WordRow> rows = EngineFixture::words(2);
    // A distinct secondary text for word 2 makes the spoken request recognizable.
    rows[1].secondary = QStringLiteral("el perro");
    f.writeTable(rows);
    f.start();
    f.answer(f.rightAnswer());
    EXPECT_EQ(f.view.elements.value(QStringLiteral("cmdRepeat")).toolTip,
              QStringLiteral("Repeat audio for last word"));
    f.answer(f.rightAnswer());

    const QStringList played = f.audio->played(AudioChannel::Quick);
    ASSERT_EQ(played.size(), 2);
    EXPECT_EQ(played.at(0), folder + "/f1.mp3"); // a recording wins
    // The second sound is a speech request, decoded back into its text and voice.
    const auto spoken = SpeechRequest::fromSource(played.at(1));
    ASSERT_TRUE(spoken) << played.at(1).toStdString();
    EXPECT_EQ(spoken->text, QStringLiteral("el perro"));
    // The voice must be the one WordVoice picks for Spanish.
    EXPECT_EQ(spoken->voice, WordVoice::voiceFor(f.session, QStringLiteral("Spanish")));
    EXPECT_TRUE(f.engine.run().audioFound);
    const FakeView::Element repeat = f.view.elements.value(QStringLiteral("cmdRepeat"));
    EXPECT_EQ(repeat.tag, QString());
    EXPECT_EQ(repeat.toolTip, QStringLiteral("Synthetic voice"));
    EXPECT_EQ(repeat.accessibleName, QStringLiteral("Repeat, Synthetic voice"));
}

TEST(TestAnswers, HearWordSpeaksWordsWithoutRecordingAndALanguageWithoutVoiceHasNoAudio)
{
    {
        EngineFixture f;
        f.session.testType = TestTypes::HearWord;
        f.writeTable(EngineFixture::words(3));
        f.start();
        // The word to pick is heard at once, spoken.
        const QStringList played = f.audio->played(AudioChannel::Quick);
        ASSERT_EQ(played.size(), 1);
        // No recording is installed, so the heard word is spoken, and its text is the word to
        // pick.
        EXPECT_TRUE(WordVoice::isSpoken(played.first()));
        EXPECT_EQ(SpeechRequest::fromSource(played.first())->text,
                  f.engine.run().currentWord.targetWord);
    }
    {
        EngineFixture f;
        // A language with no voice has nothing to play, so audioFound is false and the repeat
        // button is tagged "no audio".
        f.session.learningLanguage = QStringLiteral("Atlantean");
        f.session.testType = TestTypes::HearWord;
        f.writeTable(EngineFixture::words(3));
        f.start();
        EXPECT_TRUE(f.audio->played(AudioChannel::Quick).isEmpty());
        EXPECT_FALSE(f.engine.run().audioFound);
        EXPECT_EQ(f.view.tag(QStringLiteral("cmdRepeat")), QStringLiteral("no audio"));
        EXPECT_EQ(f.view.elements.value(QStringLiteral("cmdRepeat")).toolTip,
                  QStringLiteral("No Audio Found"));
    }
}

TEST(TestAnswers, UnknownTestTypeWarnsAndGoesOn)
{
    EngineFixture f;
    // An unknown test type shows one Start Test dialog, yet the run stays marked as running.
    f.session.testType = QStringLiteral("spelling");
    f.writeTable(EngineFixture::words(2));
    f.start();
    ASSERT_EQ(f.dialogs.shown.size(), 1);
    EXPECT_EQ(f.dialogs.shown.first().title, QStringLiteral("Start Test"));
    EXPECT_EQ(f.dialogs.shown.first().text,
              QStringLiteral("Test type not found. Unable to start test"));
    EXPECT_TRUE(f.engine.run().testRunning);
}

// ---- the end of a test

TEST(TestEnd, StudySessionNeedsSixteenWordsOrSixPhrases)
{
    struct Case
    {
        bool phrase;
        int words;
        int sessionValue;
    };
    // 15 words give a study-time value of 0 and 16 give 1; for phrases the step lies between 5 and
    // 6.
    for (const Case c : { Case { false, 15, 0 }, Case { false, 16, 1 }, Case { true, 5, 0 },
                          Case { true, 6, 1 } }) {
        EngineFixture f;
        f.session.phraseCategory = c.phrase;
        f.writeTable(EngineFixture::words(c.words));
        f.runTest([&](const TestRun &) { return f.rightAnswer(); });
        EXPECT_EQ(f.view.studyTime, QList<int> { c.sessionValue }) << c.words;
    }
}

TEST(TestEnd, ClosingEarlyWritesNothing)
{
    EngineFixture f;
    QList<WordRow> rows = EngineFixture::words(3);
    rows[0].credits = 2;
    rows[1].credits = 2;
    f.writeTable(rows);
    // Two Yes answers bank p1 and p2 as each reaches 3 credits.
    f.view.answers << true << true;
    f.start();
    f.answer(f.rightAnswer());
    f.answer(f.rightAnswer()); // two words banked
    // The first end-test question gets No and the second gets Yes.
    f.dialogs.windowAnswers << false << true;
    EXPECT_FALSE(f.engine.closeTest()); // No: the test goes on
    EXPECT_TRUE(f.engine.run().testRunning);
    EXPECT_EQ(f.view.unloaded, 0);
    EXPECT_TRUE(f.engine.closeTest());
    EXPECT_EQ(f.dialogs.shown.last().text, QStringLiteral("End the test ?"));
    EXPECT_EQ(f.view.studyTime, QList<int> { 0 });
    EXPECT_EQ(f.view.unloaded, 1);
    // Closing early drops the banking: no word is banked, p1 and p2 keep their starting 2 credits,
    // and p3 keeps 0.
    for (const CategoryTable::Word &word : f.tableWords()) {
        EXPECT_FALSE(word.banked);
        EXPECT_EQ(word.credits, word.recordNumber <= 2 ? 2 : 0);
    }
    // The next test asks the same words again.
    ASSERT_TRUE(f.engine.loadTest());
    // Since nothing was banked, all three words load again.
    EXPECT_EQ(f.engine.run().loadedWordCount, 3);
}

TEST(TestEnd, ATableThatCannotBeWrittenIsReportedAndTraced)
{
    EngineFixture f;
    f.writeTable(EngineFixture::words(2));
    f.start();
    f.answer(f.rightAnswer());
    // The table is removed after one answer, so saving at the end of the test fails.
    ASSERT_TRUE(QFile::remove(f.tablePath())); // the table disappears during the test
    f.answer(f.rightAnswer());
    // The failure is traced between the ending marks and reported in a dialog, and the main window
    // is still shown afterwards.
    EXPECT_TRUE(traceText(f.session).contains(QStringLiteral("\nUpdate database failed\nt2\n")));
    ASSERT_FALSE(f.dialogs.shown.isEmpty());
    EXPECT_TRUE(f.dialogs.shown.last().text.startsWith(
        QStringLiteral("The results of this test could not be saved.")));
    EXPECT_EQ(f.view.mainWindowShown, 1);
}

// Another window deletes a word while the test runs: the later records move up, and results or
// a removal meant for one word must not land on the next.
TEST(TestEnd, ATableChangedDuringTheTestSavesOnlyTheWordsStillInPlace)
{
    EngineFixture f;
    f.writeTable(EngineFixture::words(4));
    f.start();
    ASSERT_EQ(f.engine.run().currentWord.sourceWord, QStringLiteral("p1"));
    f.answer(f.rightAnswer());
    // Deleting record 2 moves p3 to record 2 and p4 to record 3, while the run still expects them
    // at records 3 and 4.
    ASSERT_TRUE(CategoryTable(f.session, QStringLiteral("food")).deleteWord(2));
    while (f.engine.run().testRunning)
        f.answer(f.rightAnswer());

    const QList<CategoryTable::Word> words = f.tableWords();
    ASSERT_EQ(words.size(), 3);
    EXPECT_EQ(words[0].credits, 1); // p1
    // Neither p3 nor p4 gets its credit, because the record numbers they were loaded with no
    // longer hold them.
    EXPECT_EQ(words[1].credits, 0); // p3 was on record 3 when the test began
    EXPECT_EQ(words[2].credits, 0); // p4
    ASSERT_FALSE(f.dialogs.shown.isEmpty());
    const QString told = f.dialogs.shown.last().text;
    EXPECT_TRUE(told.contains(QStringLiteral("were not saved"))) << told.toStdString();
    // The message lists p2, p3 and p4 as "primary - secondary" pairs; p1 was saved and is not
    // named.
    for (const char *word : { "p2 - s2", "p3 - s3", "p4 - s4" })
        EXPECT_TRUE(told.contains(QLatin1String(word))) << word;
    EXPECT_FALSE(told.contains(QLatin1String("p1")));
}

TEST(TestRemoval, AWordWhoseRecordChangedIsNotRemoved)
{
    EngineFixture f;
    f.writeTable(EngineFixture::words(3));
    f.start();
    ASSERT_EQ(f.engine.run().currentWord.recordNo, 1);
    // Record 1, the word on screen, is deleted, so p2 now sits on record 1 and must not be removed
    // in its place.
    ASSERT_TRUE(CategoryTable(f.session, QStringLiteral("food")).deleteWord(1));
    ASSERT_TRUE(f.engine.prepareRemoval(true));
    // An empty answer in remove mode sends the current word to removal, which must find the record
    // changed.
    f.answer(QString());
    EXPECT_EQ(f.engine.run().removedCount, 0);
    ASSERT_EQ(f.tableWords().size(), 2);
    EXPECT_EQ(f.tableWords()[0].primary, QStringLiteral("p2"));
    // Nothing was removed, so the removed-words table is never created.
    EXPECT_FALSE(QFile::exists(RemovedWordsTable(f.session).path()));
    ASSERT_FALSE(f.dialogs.shown.isEmpty());
    EXPECT_TRUE(
        f.dialogs.shown.last().text.startsWith(QStringLiteral("The word could not be removed")));
}

// ---- removal and the hot list

TEST(TestRemoval, RemovingRecordTenRenumbersTheWordsAfterIt)
{
    EngineFixture f;
    QList<WordRow> rows = EngineFixture::words(16);
    for (int n = 1; n <= 16; ++n)
        rows[n - 1].banked = !QList<int> { 4, 10, 12, 15 }.contains(n);
    f.writeTable(rows);
    f.start();
    // Record 4 is answered wrong, which moves the test on to record 10.
    f.answer(QStringLiteral("wrong")); // record 4, wrong
    ASSERT_EQ(f.engine.run().currentWord.recordNo, 10);
    ASSERT_TRUE(f.engine.prepareRemoval(true));
    // The view's confirmation is asked once and answers Continue by default.
    EXPECT_EQ(f.view.removalAsked, 1);
    f.answer(QString()); // the window answers the word
    QList<int> records;
    for (const TestWord &word : f.engine.run().testWords)
        records << word.recordNo;
    // After record 10 is deleted, the later test words drop by one: 12 becomes 11 and 15 becomes
    // 14. Record 4 comes before it and is unchanged.
    EXPECT_EQ(records, (QList<int> { 4, 11, 14 }));
    EXPECT_EQ(f.engine.run().removedCount, 1);
    EXPECT_FALSE(f.engine.run().removeMode);

    // The removed word is copied into the removed-words table with both of its sides.
    const QList<RemovedWordsTable::Entry> removed = RemovedWordsTable(f.session).read();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.first().primary, QStringLiteral("p10"));
    EXPECT_EQ(removed.first().secondary, QStringLiteral("s10"));

    // p12 and p15 right, then p4 in round 2: the results land on the renumbered records.
    while (f.engine.run().testRunning)
        f.answer(f.rightAnswer());
    const QList<CategoryTable::Word> words = f.tableWords();
    ASSERT_EQ(words.size(), 15);
    // Index 10 is now record 11, which holds p12 after the renumbering.
    EXPECT_EQ(words[10].primary, QStringLiteral("p12"));
    EXPECT_EQ(words[10].credits, 1);
    EXPECT_EQ(words[13].primary, QStringLiteral("p15"));
    EXPECT_EQ(words[13].credits, 1);
    EXPECT_EQ(words[3].credits, 0); // p4: wrong in round 1
    // p11, now on record 10, was never in the test and keeps 0 credits.
    EXPECT_EQ(words[9].primary, QStringLiteral("p11"));
    EXPECT_EQ(words[9].credits, 0);
}

TEST(TestRemoval, SettingZeroRemovesWithoutAskingAndCancelKeepsTheWord)
{
    {
        EngineFixture f;
        // RemoveWord set to 0 in the user's General section makes prepareRemoval succeed without
        // opening the confirmation.
        f.session.saveSetting(f.session.userSection(QStringLiteral("General")),
                              QStringLiteral("RemoveWord"), QStringLiteral("0"));
        f.writeTable(EngineFixture::words(3));
        f.start();
        EXPECT_TRUE(f.engine.prepareRemoval(false));
        EXPECT_EQ(f.view.removalAsked, 0);
    }
    {
        EngineFixture f;
        // Cancel in the confirmation leaves no remove mode and dialogAnswer false, and all three
        // words stay.
        f.view.removalAnswer = false;
        f.writeTable(EngineFixture::words(3));
        f.start();
        EXPECT_FALSE(f.engine.prepareRemoval(true));
        EXPECT_FALSE(f.engine.run().removeMode);
        EXPECT_FALSE(f.session.dialogAnswer);
        EXPECT_EQ(f.tableWords().size(), 3);
    }
}

TEST(TestHotlist, NumbersOnFromTheLastWordAndKeepsThePrimarySide)
{
    EngineFixture f;
    f.session.primaryFirst = false;
    QList<WordRow> listed = EngineFixture::words(3);
    listed[0].primary = QStringLiteral("h1");
    listed[0].secondary = QStringLiteral("hs1");
    // The hot list starts with one word numbered 41, so the next one added gets 42.
    f.writeHotList({ listed[0] }, 41);
    QList<WordRow> rows = EngineFixture::words(2);
    rows[0].image = QStringLiteral("bread");
    rows[0].imageSet = QStringLiteral("food");
    f.writeTable(rows);
    f.start();
    EXPECT_FALSE(f.engine.isHotlisted());
    // With moveOn false, p1 stays the current word after it is answered.
    f.answer(f.rightAnswer(), false); // the word leaves the test; it is still the one on screen
    f.engine.addToHotlist();

    const QList<CategoryTable::Word> hot = f.tableWords(QStringLiteral("hotlist"));
    ASSERT_EQ(hot.size(), 2);
    const CategoryTable::Word &added = hot[1];
    EXPECT_EQ(added.wordNo, 42);
    EXPECT_EQ(added.primary, QStringLiteral("p1"));
    EXPECT_EQ(added.secondary, QStringLiteral("s1"));
    // The primary side stays p1 although primaryFirst is off. Each side's audio path points at
    // f1.mp3 in its own language's folder: English for primary, Spanish for secondary.
    EXPECT_TRUE(added.primAudio.endsWith(QStringLiteral("audio/English/food/f1.mp3")))
        << added.primAudio.toStdString();
    EXPECT_TRUE(added.secAudio.endsWith(QStringLiteral("audio/Spanish/food/f1.mp3")));
    EXPECT_FALSE(added.custom);
    EXPECT_FALSE(added.banked);
    EXPECT_EQ(added.image, QStringLiteral("bread"));
    EXPECT_EQ(added.imageSet, QStringLiteral("food"));
    // The view is told that the hot list now holds 2 words.
    EXPECT_EQ(f.view.hotListCounts, QList<int> { 2 });
    EXPECT_TRUE(f.engine.isHotlisted());

    // The same word again: text 287, nothing added.
    f.engine.addToHotlist();
    EXPECT_EQ(f.dialogs.shown.last().text, QStringLiteral("Already on the hot list"));
    EXPECT_EQ(f.tableWords(QStringLiteral("hotlist")).size(), 2);
}

TEST(TestHotlist, EmptyListStartsAtOneAndAMissingListIsReported)
{
    EngineFixture f;
    f.writeTable(EngineFixture::words(2));
    f.start();
    // Without a hot list table, adding reports the table's path followed by " not found".
    f.engine.addToHotlist();
    ASSERT_EQ(f.dialogs.shown.size(), 1);
    EXPECT_EQ(f.dialogs.shown.first().text, f.tablePath(QStringLiteral("hotlist")) + " not found");

    // An empty hot list gives the first added word number 1.
    f.writeHotList({});
    f.engine.addToHotlist();
    const QList<CategoryTable::Word> hot = f.tableWords(QStringLiteral("hotlist"));
    ASSERT_EQ(hot.size(), 1);
    EXPECT_EQ(hot[0].wordNo, 1);
}
