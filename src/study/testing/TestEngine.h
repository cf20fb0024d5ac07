#pragma once

#include "study/testing/AnswerCheck.h"
#include "study/testing/TestRun.h"

#include <QString>

class DialogService;
class TestPauses;
class TestView;
struct Session;

// Runs one test of the current category on the active test window: loads up to 20 unbanked
// words (10 in a phrase category) in table order, asks them in rounds until each has been
// answered right once, gives a credit for each right answer of round 1, offers to bank a word
// at three credits, plays the feedback sounds and the word recordings, and when every word is
// answered writes the results back and hands the study time to timekeeping. The hot list and the
// permanent removal of a word work on the word on screen.
//
// The windows forward the learner's actions; the engine sets the window's elements through
// TestView and asks the learner through the window and the dialog service.
//
//     TestEngine engine(session, dialogs, view, pauses);
//     engine.loadTest();              // on layout / activation while no test runs
//     engine.startRound();            // cmdStart
//     engine.run().givenAnswer = box; engine.checkAnswer();
//     engine.showNextWord();          // CmdNext
class TestEngine
{
public:
    // Words per test, and the counts of loaded words that make a test a study session.
    static constexpr int WordsPerTest = 20;
    static constexpr int WordsPerPhraseTest = 10;
    static constexpr int SessionWords = 16;
    static constexpr int SessionPhrases = 6;
    static constexpr int CreditsToBank = 3;
    static constexpr int WrongAnswerPause = 1000; // ms

    TestEngine(Session &session, DialogService &dialogs, TestView &view, TestPauses &pauses);

    TestRun &run() { return m_run; }
    const TestRun &run() const { return m_run; }

    // Replaces the random numbers of the board shuffle (tests).
    void setRandom(AnswerCheck::Random random) { m_random = std::move(random); }
    // The captions of the choice boxes as dealt in round 1.
    const QStringList &board() const { return m_board; }

    // False when the category table could not be read (the learner has been told).
    bool loadTest();
    void startRound();
    void showNextWord();
    // Checks run().givenAnswer against the current word.
    void checkAnswer();
    // Asks before closing a running test; false when the learner keeps the test.
    bool closeTest();
    void playTargetAudio();

    bool isHotlisted();
    void addToHotlist();
    // The first steps of a removal: the RemoveWord setting and the confirmation (titles with a
    // colon in the choice window). True when the word is to be removed: removeMode is then set
    // and the window answers the word through its own answer path.
    bool prepareRemoval(bool colonTitles);
    void removeCurrentWord();

    // The choice column of a word: its source in a hear-word test, else its target.
    QString choiceText(const TestWord &word) const;
    // The primary-language and learning-language sides of a word.
    QString primaryOf(const TestWord &word) const;
    QString secondaryOf(const TestWord &word) const;

private:
    bool isType(const QString &type) const;
    void fillBoard();
    void computeAudioPaths();
    void rightAnswer();
    void wrongAnswer();
    void answerLine();
    void resultDetails();
    void endOfWord();
    void prepareNextRound();
    void endTest();
    void bankingQuestion(TestWord &word);
    bool soundsOn() const;
    bool soundChosen(const QString &key) const;
    void playFeedback(const QString &key);
    void waitForWordRecording();
    void mark(const QString &text);
    QString categoryTableFile() const;

    Session &m_session;
    DialogService &m_dialogs;
    TestView &m_view;
    TestPauses &m_pauses;
    TestRun m_run;
    QStringList m_board;
    AnswerCheck::Random m_random;
    bool m_loadReported = false;
};
