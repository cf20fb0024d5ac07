#pragma once

#include <QList>
#include <QString>

// The test types, as session.testType holds them.
namespace TestTypes {
inline const QString MultipleChoice = QStringLiteral("multiplechoice");
inline const QString HearWord = QStringLiteral("hearword");
inline const QString TypeAnswer = QStringLiteral("typeanswer");
} // namespace TestTypes

// One word of a test, as it was loaded from the category table. The source is the side that is
// asked, the target the side that answers it (session.primaryFirst decides which is which).
struct TestWord
{
    int recordNo = 0; // where the results are written back
    int audioNo = 0; // number of the stock recording files
    QString sourceWord;
    QString targetWord;
    QString alternative;
    QString example;
    int credits = 0;
    QString annotation;
    bool custom = false; // the learner's own word: its recordings are the stored paths
    QString sourceAudio; // stored recording paths (hot list and the learner's own words)
    QString targetAudio;
    QString image; // picture name, empty for none
    QString imageSet; // picture archive name
};

// What the end of a test writes back for one word answered in round 1.
struct PendingResult
{
    int recordNo = 0;
    QString banked; // "Yes" or "No"
    int credits = 0;
    // The word as it was asked, by its stored sides: the record must still hold it when the
    // results are written.
    QString primary;
    QString secondary;
};

// The state of the one test that can run at a time.
struct TestRun
{
    QList<TestWord> testWords; // words not answered correctly yet, in load order
    QList<PendingResult> pendingResults;
    int loadedWordCount = 0;
    int lastChoiceIndex = 19; // 9 in a phrase category
    int roundNumber = 0;
    bool testRunning = false;
    bool testComplete = false;
    bool firstWordOfRound = false;
    int currentRow = 0;
    int wordsLeftInRound = 0;
    int wordsToAnswer = 0;
    int correctInRound = 0;
    int wrongInRound = 0;
    int bankedInTest = 0; // words banked during this test (lblBanked)
    bool wordAnswered = false;
    bool lastAnswerRight = false;
    bool removeMode = false;
    int removedCount = 0;
    QString givenAnswer;
    TestWord currentWord;
    QString sourceAudioPath;
    QString targetAudioPath;
    QString playedAudioPath;
    bool audioFound = false;
    bool nextRoundPending = false;
    bool focusStartAfterAnswer = false;
};
