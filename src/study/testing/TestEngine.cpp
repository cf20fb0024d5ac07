/*
 * Runs a word test over one category against a TestView addressed by control names. loadTest reads
 * a test's worth of unbanked words into m_run, each turned so that source and target follow the
 * session's direction; then startRound, showNextWord and checkAnswer repeat for each word. A right
 * answer drops the word from m_run.testWords and a wrong one moves currentRow past it, so each
 * later round asks only words still wrong. Round-one results wait in pendingResults until endTest
 * writes them to the category table; closeTest ends without writing them.
 */
#include "study/testing/TestEngine.h"

#include "audio/AudioPlayer.h"
#include "audio/FeedbackSounds.h"
#include "audio/Mp3Length.h"
#include "audio/SpeechSynthesizer.h"
#include "audio/WordVoice.h"
#include "core/dbf/Table.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/util/Trace.h"
#include "study/testing/Hotlist.h"
#include "study/testing/TestPauses.h"
#include "study/testing/TestView.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"
#include "words/CompanionTables.h"
#include "words/WordMedia.h"

#include <QFile>
#include <QFileInfo>

namespace L = CategoryLayout;
namespace T = TestTypes;

namespace {

const QString Glossarion = QStringLiteral("Glossarion");

// indexed("cmdChoice", 2) gives "cmdChoice_2", the name of one control of an indexed set.
QString indexed(const char *name, int index)
{
    return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(index);
}

// Sets both controls of a pair (lblResult_0 and lblResult_1 …).
template<typename Action> void both(const char *name, Action action)
{
    action(indexed(name, 0));
    action(indexed(name, 1));
}

} // namespace

TestEngine::TestEngine(Session &session, DialogService &dialogs, TestView &view, TestPauses &pauses)
    : m_session(session)
    , m_dialogs(dialogs)
    , m_view(view)
    , m_pauses(pauses)
{ }

// The test type is matched exactly, letter case included, against the session's setting.
bool TestEngine::isType(const QString &type) const
{
    return m_session.testType == type;
}

QString TestEngine::categoryTableFile() const
{
    return CategoryTable(m_session, m_session.currentCategory).path();
}

// In a hear-word test the learner hears the target and picks the source text, so the board carries
// source words. The other tests carry target words.
QString TestEngine::choiceText(const TestWord &word) const
{
    return isType(T::HearWord) ? word.sourceWord : word.targetWord;
}

namespace {

// A word and its note as shown together: "grapes (pl)". The stored fields stay as they are.
QString annotated(const QString &word, const QString &annotation)
{
    const QString note = annotation.trimmed();
    return note.isEmpty() ? word : word + QLatin1Char(' ') + note;
}

} // namespace

// Words were turned by direction when loaded; these two turn them back into language sides, as the
// category table and the hot list store them.
QString TestEngine::primaryOf(const TestWord &word) const
{
    return m_session.primaryFirst ? word.sourceWord : word.targetWord;
}

QString TestEngine::secondaryOf(const TestWord &word) const
{
    return m_session.primaryFirst ? word.targetWord : word.sourceWord;
}

namespace {

// Interface text `id`, or the English text where the table has none.
QString textOf(const Session &session, int id, const QString &english)
{
    const QString text = session.text(id);
    return text.isEmpty() ? english : text;
}

} // namespace

// ---- loading

bool TestEngine::loadTest()
{
    // The run is cleared first, so a failed load leaves no words or results from an earlier test.
    Session &s = m_session;
    FeedbackSounds::writeDefaults(s);
    m_run.testWords.clear();
    m_run.pendingResults.clear();
    m_run.wordsLeftInRound = 0;
    // The session is given the current category's table path before any reading starts.
    s.categoryTablePath = categoryTableFile();

    const bool phrase = s.phraseCategory;
    const bool typeAnswer = isType(T::TypeAnswer);
    // lastChoiceIndex is the highest board box in use; it also bounds the deal in fillBoard.
    m_run.lastChoiceIndex = phrase ? WordsPerPhraseTest - 1 : WordsPerTest - 1;
    m_view.setGeometryTwips(QStringLiteral("lblWords"), -1, phrase ? 800 : 615, -1);
    if (phrase)
        m_view.setGeometryTwips(QStringLiteral("lblShowAnswer"), 2800, 1305, -1);
    else
        m_view.setGeometryTwips(QStringLiteral("lblShowAnswer"), typeAnswer ? -1 : 3390, 700, -1);
    // Phrase categories never show the hot-list button.
    m_view.setVisible(QStringLiteral("cmdHotlist"), !phrase);
    if (!typeAnswer)
        m_view.setText(
            QStringLiteral("cmdRepeat"),
            QStringLiteral("&")
                + textOf(s, phrase ? 235 : 236,
                         phrase ? QStringLiteral("Repeat Phrase") : QStringLiteral("Repeat Word")));

    const int wanted = phrase ? WordsPerPhraseTest : WordsPerTest;
    // Words of categories whose tag begins with "custom", in any letter case, are loaded without
    // pictures.
    const bool customCategory
        = s.currentCategory.startsWith(QLatin1String("custom"), Qt::CaseInsensitive);
    try {
        const QList<CategoryTable::Word> words = CategoryTable(s, s.currentCategory).readWords();
        for (const CategoryTable::Word &word : words) {
            // Words are taken in table order, banked ones skipped, until a test's worth is
            // reached. Words after that are left for another test.
            if (m_run.testWords.size() >= wanted)
                break;
            if (word.banked)
                continue;
            TestWord test;
            test.recordNo = word.recordNumber;
            test.audioNo = word.audioNo;
            // Source is the side asked and target the side answered: with primaryFirst the primary
            // language is asked.
            test.sourceWord = s.primaryFirst ? word.primary : word.secondary;
            test.targetWord = s.primaryFirst ? word.secondary : word.primary;
            test.alternative = word.alternative;
            test.example = word.example;
            test.credits = word.credits;
            test.annotation = word.annotation;
            test.custom = word.custom;
            test.sourceAudio = s.primaryFirst ? word.primAudio : word.secAudio;
            test.targetAudio = s.primaryFirst ? word.secAudio : word.primAudio;
            if (!customCategory) {
                test.image = word.image;
                test.imageSet = word.imageSet;
            }
            m_run.testWords.append(test);
        }
    } catch (const dbf::Error &e) {
        // m_loadReported keeps a failure from being reported a second time when loading is tried
        // again. Both failures return false with no words loaded.
        if (!m_loadReported)
            m_dialogs.error(Glossarion, e.message());
        m_loadReported = true;
        return false;
    }
    // Reaching here with no words means every word read was banked, or the table held none.
    if (m_run.testWords.isEmpty()) {
        if (!m_loadReported)
            m_dialogs.information(
                Glossarion,
                textOf(s, 19, QStringLiteral("All words in this category have been banked")));
        m_loadReported = true;
        return false;
    }

    m_view.setEnabled(QStringLiteral("cmdClose"), true);
    if (!typeAnswer) {
        // All WordsPerTest boxes are visited, so each box past lastChoiceIndex is hidden.
        for (int i = 0; i < WordsPerTest; ++i) {
            const QString box = indexed("cmdChoice", i);
            m_view.setVisible(box, i <= m_run.lastChoiceIndex);
            m_view.setGeometryTwips(box, -1, -1, phrase ? 6200 : 3015);
        }
    }
    // The three counters start equal. loadedWordCount decides the session value in endTest,
    // wordsLeftInRound counts down the words of one round, and wordsToAnswer counts down until the
    // test is complete.
    const int count = int(m_run.testWords.size());
    m_run.loadedWordCount = count;
    m_run.wordsLeftInRound = count;
    m_run.wordsToAnswer = count;
    m_run.pendingResults.reserve(count + 1);
    m_view.setText(QStringLiteral("lblTotalWords"), QString::number(count));
    m_view.setText(QStringLiteral("lblToAnswer"), QString::number(count));
    m_view.setText(QStringLiteral("lblCategory"), s.currentCategoryTitle);
    const bool device = AudioPlayer::shared().hasSoundDevice();
    m_view.setEnabled(QStringLiteral("mnuSounds"), device);
    m_view.setEnabled(QStringLiteral("mnuVolume"), device);
    return true;
}

// ---- rounds

void TestEngine::startRound()
{
    TestRun &r = m_run;
    // roundNumber counts from 1 within a run; endTest and closeTest set it back to 0.
    ++r.roundNumber;
    r.correctInRound = r.wrongInRound = 0;
    r.testRunning = true;
    r.currentRow = 0;
    m_view.setText(QStringLiteral("lblRoundNumber"), QString::number(r.roundNumber));
    if (r.roundNumber == 1) {
        m_view.setVisible(QStringLiteral("cmdRemoveWord"), true);
        m_view.setEnabled(QStringLiteral("cmdRemoveWord"), true);
    }

    // Any other test type gets a warning, yet the round still goes on to show a word.
    if (isType(T::HearWord) || isType(T::MultipleChoice)) {
        m_view.setEnabled(QStringLiteral("fraChoice"), true);
        m_view.setVisible(QStringLiteral("lblWords"), isType(T::MultipleChoice));
        m_view.setEnabled(QStringLiteral("cmdRepeat"), true);
    } else if (isType(T::TypeAnswer)) {
        m_view.setEnabled(QStringLiteral("txtTypeAnswer"), true);
        m_view.setLocked(QStringLiteral("txtTypeAnswer"), false);
        m_view.setFocus(QStringLiteral("txtTypeAnswer"));
        m_view.setEnabled(QStringLiteral("fraSpecialCharacters"), true);
    } else {
        m_dialogs.warning(QStringLiteral("Start Test"),
                          QStringLiteral("Test type not found. Unable to start test"));
    }

    // Next stays disabled until the word shown has been answered.
    m_view.setEnabled(QStringLiteral("CmdNext"), false);
    m_view.setText(QStringLiteral("cmdClose"),
                   QStringLiteral("&") + textOf(m_session, 118, QStringLiteral("Close")));
    m_view.setVisible(QStringLiteral("lblRoundNumber"), true);
    m_view.setVisible(QStringLiteral("lblBankedStatus"), true);
    m_view.setEnabled(QStringLiteral("cmdAnswer"), true);
    m_view.setDefault(QStringLiteral("cmdAnswer"));
    m_view.setEnabled(QStringLiteral("cmdStart"), false);
    r.firstWordOfRound = true;

    // The board is dealt only in round 1, so later rounds keep every caption, including words
    // already answered right. removedCount also restarts only here.
    if (r.roundNumber == 1) {
        r.removedCount = 0;
        if (isType(T::HearWord) || isType(T::MultipleChoice))
            fillBoard();
    }
    // firstWordOfRound, set just above, makes showNextWord begin at row 0.
    showNextWord();
}

void TestEngine::fillBoard()
{
    // With fewer words than boxes, the remaining captions are empty strings that take part in the
    // shuffle. m_random, when set, replaces the system generator.
    QStringList choices;
    for (const TestWord &word : std::as_const(m_run.testWords))
        choices << choiceText(word);
    m_board = AnswerCheck::dealBoard(choices, m_run.lastChoiceIndex, m_random);
    for (int i = 0; i < m_board.size(); ++i)
        m_view.setText(indexed("cmdChoice", i), m_board.at(i));
}

void TestEngine::computeAudioPaths()
{
    const Session &s = m_session;
    const TestWord &word = m_run.currentWord;
    const bool hotList
        = s.currentCategory.compare(L::byIndex(L::HotList).tag, Qt::CaseInsensitive) == 0;
    // Hot-list and custom words carry full recording paths in their records. Stock words get paths
    // built from the category, its audio prefix and the word's audio number.
    if (hotList || word.custom) {
        m_run.sourceAudioPath = word.sourceAudio;
        m_run.targetAudioPath = word.targetAudio;
        return;
    }
    // categoryAudioKey is the category's tag followed by its stock audio prefix ("food\f").
    const QString prefix = s.categoryAudioKey.startsWith(s.currentCategory)
        ? s.categoryAudioKey.mid(s.currentCategory.size())
        : QString();
    // A key that does not begin with the current tag, letter case included, gives an empty prefix.
    const auto source = s.primaryFirst ? WordMedia::Side::Primary : WordMedia::Side::Secondary;
    const auto target = s.primaryFirst ? WordMedia::Side::Secondary : WordMedia::Side::Primary;
    m_run.sourceAudioPath
        = WordMedia::stockAudioPath(s, s.currentCategory, prefix, word.audioNo, source);
    m_run.targetAudioPath
        = WordMedia::stockAudioPath(s, s.currentCategory, prefix, word.audioNo, target);
}

void TestEngine::showNextWord()
{
    TestRun &r = m_run;
    const Session &s = m_session;
    r.wordAnswered = false;
    if (r.currentRow < 0)
        r.currentRow = 0;
    m_view.setVisible(QStringLiteral("cmdRepeat"), false);
    m_view.setVisible(QStringLiteral("lblExplanation"), false);
    if (!isType(T::TypeAnswer))
        m_view.setEnabled(QStringLiteral("fraChoice"), true);
    m_view.setVisible(QStringLiteral("lblShowAnswer"), false);
    m_view.setEnabled(QStringLiteral("cmdAnswer"), true);
    m_view.setText(QStringLiteral("lblTotalWords"), QString::number(r.wordsLeftInRound));
    both("imgCorrect", [&](const QString &e) { m_view.setVisible(e, false); });
    both("imgWrong", [&](const QString &e) { m_view.setVisible(e, false); });
    both("lblResult", [&](const QString &e) { m_view.setVisible(e, false); });
    // wordsLeftInRound drops as a word is shown, not when it is answered, so endOfWord sees 0
    // right after the last word of a round is answered.
    --r.wordsLeftInRound;
    m_view.setEnabled(QStringLiteral("cmdHotlist"), !s.phraseCategory);

    // The row returns to 0 only at a round's start. Within a round it stays where rightAnswer
    // (word removed) or wrongAnswer (row advanced) left it.
    if (r.firstWordOfRound) {
        r.currentRow = 0;
        r.firstWordOfRound = false;
    }
    if (r.testWords.isEmpty())
        return;
    // A row past the end, after the last listed word was removed or passed, wraps to the first
    // word.
    if (r.currentRow >= r.testWords.size())
        r.currentRow = 0;
    r.currentWord = r.testWords.at(r.currentRow);
    computeAudioPaths();
    const TestWord &word = r.currentWord;

    const bool hotList
        = s.currentCategory.compare(L::byIndex(L::HotList).tag, Qt::CaseInsensitive) == 0;
    // Outside the hot list, a word already listed shows "Hotlisted" with the button disabled. In
    // the hot-list category itself the button is only disabled.
    if (!hotList) {
        if (!s.phraseCategory) {
            m_view.setVisible(QStringLiteral("cmdHotlist"), true);
            const bool listed = isHotlisted();
            m_view.setText(QStringLiteral("cmdHotlist"),
                           listed ? QStringLiteral("Hotlisted")
                                  : QStringLiteral("Add to &Hotlist"));
            m_view.setEnabled(QStringLiteral("cmdHotlist"), !listed);
        }
    } else {
        m_view.setEnabled(QStringLiteral("cmdHotlist"), false);
    }

    // A hear-word test holds the picture back until checkAnswer. Hot-list pictures come from the
    // word's own image set, others from the current category.
    if (word.image.isEmpty())
        m_view.setVisible(QStringLiteral("fraImage"), false);
    else if (!isType(T::HearWord))
        m_view.showPicture(word.image, hotList ? word.imageSet : s.currentCategory);

    m_view.setText(QStringLiteral("lblBankedStatus"), QString::number(word.credits));

    // The category titled "First Phrases" shows no example text.
    if (s.currentCategoryTitle != QLatin1String("First Phrases")) {
        m_view.setText(QStringLiteral("lblExplanation"), QStringLiteral(" ") + word.example);
        m_view.setVisible(QStringLiteral("lblExplanation"), !word.example.isEmpty());
    } else {
        m_view.setText(QStringLiteral("lblExplanation"), QString());
    }

    if (isType(T::MultipleChoice)) {
        m_view.setText(QStringLiteral("lblWords"), annotated(word.sourceWord, word.annotation));
        m_view.setEnabled(QStringLiteral("cmdRepeat"), false);
        m_view.setVisible(QStringLiteral("cmdRepeat"), false);
    } else if (isType(T::HearWord)) {
        playTargetAudio();
        m_view.setText(QStringLiteral("lblWordCroatian"), word.targetWord);
        m_view.setVisible(QStringLiteral("lblWordCroatian"), true);
        m_view.setVisible(QStringLiteral("lblWords"), false);
        if (!r.audioFound) {
            m_view.setText(QStringLiteral("lblWords"), word.targetWord);
            m_view.setVisible(QStringLiteral("lblWords"), true);
            m_view.setVisible(QStringLiteral("lblShowAnswer"), false);
        }
    } else if (isType(T::TypeAnswer)) {
        m_view.setText(QStringLiteral("lblWords"), annotated(word.sourceWord, word.annotation));
    }
    m_view.setDefault(QStringLiteral("CmdNext"));
}

// ---- answers

void TestEngine::checkAnswer()
{
    TestRun &r = m_run;
    m_view.noteActivity();
    if (r.currentRow < 0)
        r.currentRow = 0;
    // The word checked is the copy made by showNextWord, not the entry in testWords.
    const TestWord &word = r.currentWord;
    QString expected;
    // A hear-word test expects the source word, since the target was heard. The other tests expect
    // the target.
    if (isType(T::HearWord)) {
        expected = word.sourceWord;
        if (!word.image.isEmpty()) {
            const bool hotList
                = m_session.currentCategory.compare(L::byIndex(L::HotList).tag, Qt::CaseInsensitive)
                == 0;
            m_view.showPicture(word.image, hotList ? word.imageSet : m_session.currentCategory);
        }
        m_view.setText(QStringLiteral("lblWordCroatian"), word.targetWord);
        m_view.setVisible(QStringLiteral("lblWordCroatian"), r.audioFound);
    } else {
        expected = word.targetWord;
        if (!r.removeMode)
            m_view.setVisible(QStringLiteral("cmdRepeat"), true);
    }

    // An empty answer does nothing and leaves the word open, unless a removal is pending.
    if (r.givenAnswer.isEmpty() && !r.removeMode)
        return;

    // A removal is first counted as a right answer, so the word leaves the run's list and counters
    // before it is taken out of the table.
    if (r.removeMode) {
        r.lastAnswerRight = true;
        rightAnswer();
        removeCurrentWord();
    } else {
        r.lastAnswerRight = AnswerCheck::isRight(expected, r.givenAnswer);
        if (r.lastAnswerRight)
            rightAnswer();
        else
            wrongAnswer();
    }
    // resultDetails disables Next; endOfWord enables it again only while words are left in the
    // round.
    resultDetails();
    r.givenAnswer.clear();
    endOfWord();
}

bool TestEngine::soundsOn() const
{
    // Sounds are on only when the setting is exactly "1".
    return m_session.soundsEnabled == QLatin1String("1");
}

bool TestEngine::soundChosen(const QString &key) const
{
    // A feedback key counts as chosen unless its setting in the feedback section reads "none", in
    // any letter case.
    return m_session.setting(FeedbackSounds::section(m_session), key)
               .compare(QLatin1String("none"), Qt::CaseInsensitive)
        != 0;
}

void TestEngine::playFeedback(const QString &key)
{
    AudioPlayer::shared().playFeedbackSound(m_session, key);
}

void TestEngine::waitForWordRecording()
{
    // The end-of-round and end-of-test sounds would cut the word's recording short.
    const QString path = m_run.playedAudioPath;
    if (!WordVoice::isPlayable(path))
        return;
    // Waits for the recording's length plus 250 ms. A path that is not playable returns at once.
    m_pauses.untilQuiet(int(WordVoice::lengthMs(path)) + 250);
}

void TestEngine::rightAnswer()
{
    TestRun &r = m_run;
    // word is the shown copy. The credit added below reaches pendingResults but not testWords,
    // whose entry is removed in any case.
    TestWord &word = r.currentWord;
    m_view.setText(QStringLiteral("lblAlternative"),
                   QStringLiteral("Alternative:- ") + word.alternative);
    m_view.setVisible(QStringLiteral("lblAlternative"), !word.alternative.isEmpty());
    both("imgCorrect", [&](const QString &e) { m_view.setVisible(e, true); });
    both("imgWrong", [&](const QString &e) { m_view.setVisible(e, false); });
    const QString verdict = textOf(m_session, 77, QStringLiteral("Correct"));
    both("lblResult", [&](const QString &e) {
        m_view.setText(e, verdict);
        m_view.setVisible(e, true);
    });

    // A correct sound lasting 2 seconds, for example, holds the test for 2250 ms before the target
    // recording plays.
    if (soundsOn() && soundChosen(QStringLiteral("Correct"))) {
        playFeedback(QStringLiteral("correct"));
        // The feedback sound plays to its end before the word's recording starts.
        const FeedbackSounds::Choice sound
            = FeedbackSounds::find(m_session, QStringLiteral("correct"));
        if (sound.found)
            m_pauses.untilQuiet(Mp3Length::mp3Seconds(sound.path) * 1000 + 250);
    }

    // wordsToAnswer counts the words not yet answered right over the whole test, dropping once per
    // word, so it reaches 0 with the last one.
    ++r.correctInRound;
    --r.wordsToAnswer;
    m_view.setText(QStringLiteral("lblToAnswer"), QString::number(r.wordsToAnswer));
    answerLine();
    if (!isType(T::HearWord) && !r.removeMode)
        playTargetAudio();

    // Credits are earned only in round 1 and never for a removal. Each word answered right there
    // adds one pending result with its credits and its banked state.
    if (r.roundNumber == 1 && !r.removeMode) {
        ++word.credits;
        // On the round's last word the banked-status label is left as it is.
        if (r.wordsLeftInRound != 0)
            m_view.setText(QStringLiteral("lblBankedStatus"), QString::number(word.credits));
        QString banked = L::No;
        // From CreditsToBank credits on, the learner is asked whether to bank. A banked word is
        // counted and reported to the main window, and the hot-list button is disabled whatever
        // the answer.
        if (word.credits >= CreditsToBank) {
            m_view.setEnabled(QStringLiteral("cmdHotlist"), false);
            const bool yes = m_view.askTestMessage(
                textOf(m_session, 454,
                       QStringLiteral("This word has been answered correctly 3 times. Do you "
                                      "want to bank it?")),
                false);
            if (yes) {
                ++r.bankedInTest;
                m_view.setText(QStringLiteral("lblBanked"), QString::number(r.bankedInTest));
                m_session.menuRefreshNeeded = true;
                m_view.mainWindowBanked(m_session.currentCategoryIndex);
                banked = L::Yes;
            }
            m_session.dialogAnswer = false;
        }
        // The word's language sides travel with the result so that endTest can check the record
        // still holds this word.
        r.pendingResults.append(
            { word.recordNo, banked, word.credits, primaryOf(word), secondaryOf(word) });
    }

    // Removing the row leaves currentRow on the next word, so the row is not advanced. When the
    // last word is answered it stays listed and the test is marked complete instead.
    if (r.wordsToAnswer != 0) {
        if (r.currentRow >= 0 && r.currentRow < r.testWords.size())
            r.testWords.removeAt(r.currentRow);
    } else {
        r.testComplete = true;
    }
}

void TestEngine::wrongAnswer()
{
    TestRun &r = m_run;
    // Nothing is counted when no round is running.
    if (!r.testRunning)
        return;
    if (soundsOn() && soundChosen(QStringLiteral("Incorrect"))) {
        playFeedback(QStringLiteral("incorrect"));
        // The fixed WrongAnswerPause follows the incorrect sound before the target recording
        // plays.
        m_pauses.pause(WrongAnswerPause);
    }
    if (!isType(T::HearWord) && !r.removeMode)
        playTargetAudio();
    answerLine();
    both("imgWrong", [&](const QString &e) { m_view.setVisible(e, true); });
    const QString verdict = textOf(m_session, 334, QStringLiteral("Incorrect"));
    both("lblResult", [&](const QString &e) {
        m_view.setText(e, verdict);
        m_view.setVisible(e, true);
    });
    ++r.wrongInRound;
    // The word stays in testWords for the next round; moving the row on picks the following word.
    ++r.currentRow;
}

void TestEngine::answerLine()
{
    const TestWord &word = m_run.currentWord;
    // In a hear-word test the expected source word is shown below the heard target. Otherwise the
    // target word is shown. Both carry their annotation.
    if (isType(T::HearWord)) {
        m_view.setText(QStringLiteral("lblWordCroatian"), word.targetWord);
        m_view.setVisible(QStringLiteral("lblWordCroatian"), true);
        m_view.setText(QStringLiteral("lblShowAnswer"),
                       annotated(word.sourceWord, word.annotation));
    } else {
        m_view.setText(QStringLiteral("lblShowAnswer"),
                       annotated(word.targetWord, word.annotation));
    }
    m_view.setEnabled(QStringLiteral("cmdAnswer"), false);
    m_view.setVisible(QStringLiteral("lblShowAnswer"), true);
    m_view.setFocus(QStringLiteral("CmdNext"));
    m_view.setText(QStringLiteral("lblIncorrect"), QString::number(m_run.wrongInRound));
}

void TestEngine::resultDetails()
{
    const TestWord &word = m_run.currentWord;
    m_view.setText(QStringLiteral("lblAlternative"),
                   QStringLiteral("Alternative:- ") + word.alternative);
    m_view.setVisible(QStringLiteral("lblAlternative"), !word.alternative.isEmpty());
    m_view.setEnabled(QStringLiteral("CmdNext"), false);
    m_view.setEnabled(QStringLiteral("cmdAnswer"), false);
    m_view.setVisible(QStringLiteral("lblShowAnswer"), true);
    m_view.setText(QStringLiteral("lblCorrect"), QString::number(m_run.correctInRound));
    m_view.setText(QStringLiteral("lblIncorrect"), QString::number(m_run.wrongInRound));
    m_view.setDefault(QStringLiteral("CmdNext"));
}

void TestEngine::endOfWord()
{
    TestRun &r = m_run;
    // While words are left in the round, the learner moves on with Next.
    if (r.wordsLeftInRound > 0) {
        m_view.setEnabled(QStringLiteral("CmdNext"), true);
        m_view.setDefault(QStringLiteral("CmdNext"));
        return;
    }
    // After a round's last word, either the whole test is complete and endTest saves it, or the
    // round ends and the words still wrong are asked again.
    if (r.testComplete) {
        if (soundsOn()) {
            // The recording is waited for only when an end sound is chosen; the feedback call is
            // made either way.
            if (soundChosen(QStringLiteral("EndOfSession")))
                waitForWordRecording();
            playFeedback(QStringLiteral("endofsession"));
        }
        m_view.askTestMessage(
            textOf(m_session, 248, QStringLiteral("Well done! You have completed this test.")),
            true);
        endTest();
        return;
    }

    if (soundsOn()) {
        if (soundChosen(QStringLiteral("EndOfRound")))
            waitForWordRecording();
        playFeedback(QStringLiteral("endofround"));
    }
    m_view.askTestMessage(textOf(m_session, 387, QStringLiteral("End of round")), true);
    // The next round asks the words still listed: of 10 words with 7 right in round 1, round 2 has
    // 3.
    r.wordsLeftInRound = int(r.testWords.size());
    m_view.setVisible(QStringLiteral("lblShowAnswer"), false);
    m_view.setText(QStringLiteral("lblShowAnswer"), QString());
    m_view.setText(QStringLiteral("lblWords"),
                   QStringLiteral("*** ") + textOf(m_session, 386, QStringLiteral("Round"))
                       + QLatin1Char(' ') + QString::number(r.roundNumber + 1)
                       + QStringLiteral(" ***"));
    m_view.setVisible(QStringLiteral("lblWords"), true);
    both("imgCorrect", [&](const QString &e) { m_view.setVisible(e, false); });
    both("lblResult", [&](const QString &e) { m_view.setVisible(e, false); });
    if (isType(T::TypeAnswer)) {
        m_view.setText(QStringLiteral("txtTypeAnswer"), QString());
        m_view.setEnabled(QStringLiteral("txtTypeAnswer"), false);
        m_view.setEnabled(QStringLiteral("cmdEnter"), false);
    } else if (isType(T::HearWord)) {
        m_view.setVisible(QStringLiteral("lblWordCroatian"), false);
    }
    m_view.setEnabled(QStringLiteral("cmdStart"), true);
    m_view.setDefault(QStringLiteral("cmdStart"));
    prepareNextRound();
}

void TestEngine::prepareNextRound()
{
    TestRun &r = m_run;
    r.correctInRound = r.wrongInRound = 0;
    r.firstWordOfRound = true;
    // Both countdowns restart from the words still listed. This matches wordsToAnswer, since each
    // right answer removed one word.
    r.wordsToAnswer = r.wordsLeftInRound = int(r.testWords.size());
    r.currentRow = 0;
    r.nextRoundPending = true;
    for (const char *name : { "lblExplanation", "cmdRemoveWord", "fraImage", "lblAlternative" })
        m_view.setVisible(QString::fromLatin1(name), false);
    m_view.setText(QStringLiteral("lblCorrect"), QStringLiteral("0"));
    m_view.setText(QStringLiteral("lblIncorrect"), QStringLiteral("0"));
    m_view.setText(QStringLiteral("lblTotalWords"), QString::number(r.wordsLeftInRound));
    if (isType(T::TypeAnswer)) {
        m_view.setEnabled(QStringLiteral("txtTypeAnswer"), true);
        m_view.setFocus(QStringLiteral("txtTypeAnswer"));
    } else {
        // The board stays disabled between rounds until startRound enables it again.
        m_view.setEnabled(QStringLiteral("fraChoice"), false);
    }
    m_view.setEnabled(QStringLiteral("cmdHotlist"), false);
    m_view.setVisible(QStringLiteral("lblShowAnswer"), false);
    m_view.setEnabled(QStringLiteral("cmdAnswer"), false);
    r.focusStartAfterAnswer = true;
    m_view.setVisible(QStringLiteral("cmdStart"), true);
    m_view.setEnabled(QStringLiteral("cmdStart"), true);
    m_view.setDefault(QStringLiteral("cmdStart"));
    m_view.setFocus(QStringLiteral("cmdStart"));
    m_session.pendingAction = QStringLiteral("new round");
}

// ---- the end

void TestEngine::mark(const QString &text)
{
    trace(m_session, text);
}

void TestEngine::endTest()
{
    TestRun &r = m_run;
    Session &s = m_session;
    // Each ending test deletes debug.txt from the program's write path when it is there.
    if (!s.programFolder.isEmpty()) {
        const QString debug = s.programWritePath(QStringLiteral("debug.txt"));
        if (QFileInfo::exists(debug))
            QFile::remove(debug);
    }
    // The marks t1 … t6 trace how far the end of a test got.
    mark(QStringLiteral("t1"));

    QStringList notSaved;
    try {
        dbf::Table table(categoryTableFile(), dbf::OpenMode::ReadWrite, s.databaseKey);
        mark(QStringLiteral("t1a"));
        // A table with fewer fields than the Credits index is refused before any record is
        // changed.
        if (table.fieldCount() < L::Credits)
            throw dbf::Error(dbf::ErrorKind::Corrupt, table.path(),
                             QStringLiteral("the table does not have the fields of a category"));
        bool first = true;
        for (const PendingResult &result : std::as_const(r.pendingResults)) {
            // A record number of 0 ends the list of results.
            if (result.recordNo == 0)
                break;
            if (first)
                mark(QStringLiteral("t1b"));
            first = false;
            // The table may have changed while the test ran (another window, another copy of
            // the program): a record that no longer holds the asked word keeps its own results.
            const bool same = table.go(result.recordNo)
                && table.field(L::Primary).text().trimmed() == result.primary
                && table.field(L::Secondary).text().trimmed() == result.secondary;
            if (!same) {
                notSaved.append(result.primary + QStringLiteral(" - ") + result.secondary);
                continue;
            }
            // Only Banked and Credits are written; the word's texts stay as the table holds them.
            table.field(L::Banked).assign(result.banked);
            table.field(L::Credits).assignNumber(result.credits);
        }
        table.close();
        mark(QStringLiteral("t1c"));
        // Words that failed the check are reported together in one message after the table is
        // closed.
        if (!notSaved.isEmpty())
            m_dialogs.error(Glossarion,
                            QStringLiteral("These words changed in their category while the test "
                                           "ran, so their results were not saved:\n\n")
                                + notSaved.join(QLatin1Char('\n')));
    } catch (const dbf::Error &e) {
        // Any table error is reported, and the test still goes on to end below.
        mark(QStringLiteral("Update database failed"));
        m_dialogs.error(Glossarion,
                        QStringLiteral("The results of this test could not be saved.\n\n")
                            + e.message());
    }

    mark(QStringLiteral("t2"));
    r.roundNumber = 0;
    // All playback stops before the window is left.
    AudioPlayer::shared().stopAll();
    s.openedFrom = QStringLiteral("test");
    r.testComplete = true;
    s.menuRefreshNeeded = true;

    // A test counts as a study session (value 1) only when it loaded at least SessionWords words,
    // or SessionPhrases in a phrase category.
    const int needed = s.phraseCategory ? SessionPhrases : SessionWords;
    const int sessionValue = r.loadedWordCount >= needed ? 1 : 0;
    mark(QStringLiteral("t3"));
    if (s.timeKeepingOn)
        m_view.addStudyTime(sessionValue);
    mark(QStringLiteral("t4"));
    m_view.stopClock();
    mark(QStringLiteral("t5"));
    m_view.showMainWindow();
    mark(QStringLiteral("t6"));
    r.testRunning = false;
    // pendingResults is cleared so this run does not write the same results again.
    r.pendingResults.clear();
    m_view.unloadWindow();
    SpeechSynthesizer::shared().clearCache();
}

bool TestEngine::closeTest()
{
    TestRun &r = m_run;
    Session &s = m_session;
    // A running test asks first; declining returns false and the test goes on.
    if (r.testRunning) {
        s.messageOkOnly = false;
        if (!m_dialogs.messageWindow(
                s,
                textOf(s, 33, QStringLiteral("Are you sure you want to end this test"))
                    + QStringLiteral(" ?")))
            return false;
        r.testComplete = true;
    }
    r.removedCount = 0;
    r.roundNumber = 0;
    m_view.stopClock();
    // Closing records study time with session value 0 and drops the pending results unwritten, so
    // round-one credits and banking are not saved.
    if (s.timeKeepingOn)
        m_view.addStudyTime(0);
    s.dialogAnswer = false;
    r.pendingResults.clear();
    r.testRunning = false;
    m_view.showMainWindow();
    m_view.unloadWindow();
    SpeechSynthesizer::shared().clearCache();
    return true;
}

// ---- recordings

void TestEngine::playTargetAudio()
{
    TestRun &r = m_run;
    const Session &s = m_session;
    // A word without a recording is spoken in the target side's language.
    const QString targetLanguage = s.primaryFirst ? s.learningLanguage : s.primaryLanguage;
    // WordVoice::sound gives the recording to play, and audioFound says whether it can be played.
    // showNextWord and checkAnswer read audioFound in hear-word tests.
    r.playedAudioPath
        = WordVoice::sound(s, r.targetAudioPath, targetLanguage, r.currentWord.targetWord);
    r.audioFound = WordVoice::isPlayable(r.playedAudioPath);
    const QString repeat = QStringLiteral("cmdRepeat");
    if (r.audioFound) {
        AudioPlayer::shared().playQuick(r.playedAudioPath, true);
        m_view.setGraphicalStyle(repeat, false);
        if (!r.removeMode) {
            // A spoken voice is named in the tooltip and the accessible name of Repeat.
            const bool spoken = WordVoice::isSpoken(r.playedAudioPath);
            m_view.setVisible(repeat, true);
            m_view.setToolTip(repeat,
                              spoken ? QString::fromUtf8(WordVoice::SyntheticVoice)
                                     : QStringLiteral("Repeat audio for last word"));
            m_view.setAccessibleName(repeat,
                                     spoken ? QStringLiteral("Repeat, ")
                                             + QString::fromUtf8(WordVoice::SyntheticVoice)
                                            : QString());
            m_view.setTag(repeat, QString());
        }
        return;
    }
    // With nothing playable, Repeat becomes a graphic marked "No Audio Found" and the target word
    // is written out in place of the sound. During a removal, Repeat is left as it was.
    if (!r.removeMode) {
        m_view.setAccessibleName(repeat, QString());
        m_view.setToolTip(repeat, QStringLiteral("No Audio Found"));
        m_view.setGraphicalStyle(repeat, true);
        m_view.setText(repeat, QString());
        m_view.setVisible(repeat, true);
    }
    m_view.setText(QStringLiteral("lblShowAnswer"), r.currentWord.targetWord);
    m_view.setVisible(QStringLiteral("lblShowAnswer"), true);
    m_view.setTag(repeat, QStringLiteral("no audio"));
}

// ---- hot list and removal

bool TestEngine::isHotlisted()
{
    // A false answer leaves the button enabled, so the learner can still try an add, and the add
    // reports the error.
    try {
        return Hotlist::isHotlisted(m_session, primaryOf(m_run.currentWord));
    } catch (const dbf::Error &) {
        // An unreadable hot list is reported when a word is added to it.
        return false;
    }
}

void TestEngine::addToHotlist()
{
    const TestRun &r = m_run;
    const TestWord &word = r.currentWord;
    Hotlist::Word entry;
    entry.audioNo = word.audioNo;
    entry.primary = primaryOf(word);
    entry.secondary = secondaryOf(word);
    entry.alternative = word.alternative;
    entry.example = word.example;
    entry.annotation = word.annotation;
    entry.custom = word.custom;
    // The run's recording paths are mapped back to language sides by direction.
    entry.primaryAudio = m_session.primaryFirst ? r.sourceAudioPath : r.targetAudioPath;
    entry.secondaryAudio = m_session.primaryFirst ? r.targetAudioPath : r.sourceAudioPath;
    entry.image = word.image;
    entry.imageSet = word.imageSet;

    Hotlist::Added added;
    try {
        // Both test texts go in for the duplicate check, which matches them against the hot list's
        // Secondary.
        added = Hotlist::add(m_session, entry, word.sourceWord, word.targetWord);
    } catch (const dbf::Error &e) {
        m_dialogs.error(Glossarion, e.message());
        return;
    }
    // Only a Done outcome disables the button and updates the main window's hot-list count.
    switch (added.outcome) {
    case Hotlist::Added::Missing:
        m_dialogs.messageBox(Glossarion, Hotlist::path(m_session) + QStringLiteral(" not found"),
                             MessageIcon::None, MessageButtons::Ok);
        return;
    case Hotlist::Added::AlreadyThere:
        m_session.messageOkOnly = true;
        m_dialogs.messageWindow(
            m_session,
            textOf(m_session, 287, QStringLiteral("This word is already in the hot list")));
        m_session.dialogAnswer = false;
        return;
    case Hotlist::Added::Done:
        break;
    }
    m_view.setEnabled(QStringLiteral("cmdHotlist"), false);
    m_view.mainWindowHotList(added.words);
    m_session.menuRefreshNeeded = true;
    if (isType(T::TypeAnswer))
        m_view.setFocus(QStringLiteral("txtTypeAnswer"));
}

bool TestEngine::prepareRemoval(bool colonTitles)
{
    Session &s = m_session;
    const QString setting = s.setting(s.userSection(QStringLiteral("General")),
                                      QStringLiteral("RemoveWord"), QStringLiteral("1"));
    // A RemoveWord setting of "1", the default, asks for confirmation with both language sides.
    // Any other value removes without asking.
    if (setting == QLatin1String("1")) {
        const QString colon = colonTitles ? QStringLiteral(":") : QString();
        const bool go
            = m_view.confirmRemoval(s.primaryLanguage + colon, primaryOf(m_run.currentWord),
                                    s.learningLanguage + colon, secondaryOf(m_run.currentWord));
        s.dialogAnswer = false;
        if (!go)
            return false;
    }
    // removeMode makes the next checkAnswer treat the word as right and then remove it.
    m_run.removeMode = true;
    return true;
}

void TestEngine::removeCurrentWord()
{
    TestRun &r = m_run;
    const TestWord &word = r.currentWord;
    bool removed = false;
    try {
        const CategoryTable table(m_session, m_session.currentCategory);
        // The record must still hold the word that is shown: the table may have changed since
        // the test began.
        const std::optional<CategoryTable::Word> stored = table.readWord(word.recordNo);
        // The stored sides are compared exactly, without trimming.
        if (stored && stored->primary == primaryOf(word) && stored->secondary == secondaryOf(word))
            removed = table.removeWord(word.recordNo, primaryOf(word), secondaryOf(word),
                                       RemovedWordsTable(m_session));
        else
            m_dialogs.error(Glossarion,
                            QStringLiteral("The word could not be removed: it changed in its "
                                           "category while the test ran."));
    } catch (const dbf::Error &e) {
        m_dialogs.error(Glossarion,
                        QStringLiteral("The word could not be removed.\n\n") + e.message());
    }
    // With record 4 removed, later records 5 and 6 become 4 and 5 in the test list and in
    // pendingResults, so endTest writes to the right records.
    if (removed) {
        // The records after the removed one moved up by one.
        for (TestWord &later : r.testWords)
            if (later.recordNo > word.recordNo)
                --later.recordNo;
        for (PendingResult &result : r.pendingResults)
            if (result.recordNo > word.recordNo)
                --result.recordNo;
        ++r.removedCount;
        m_session.menuRefreshNeeded = true;
    }
    // removeMode is cleared whether or not the removal succeeded.
    r.removeMode = false;
}
