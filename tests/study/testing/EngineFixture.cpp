/*
 * Supplies the test-engine fixture: a session set up for multiple-choice tests on the food
 * category, and a FakeView that records messages and answers questions from a queue. Helpers write
 * category and hot-list tables and drive the engine. runTest starts a test through start() and
 * then feeds answers through answer(), which checks each one and moves to the next word or round
 * the way the screen would.
 */
#include "study/testing/EngineFixture.h"

#include "core/dbf/Table.h"
#include "study/testing/TestTexts.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"

#include <QDir>

#include <gtest/gtest.h>

namespace L = CategoryLayout;

// Every message is recorded. Only questions, not OK-only messages, take the next queued answer, or
// false when the queue is empty. The session's dialogAnswer is returned, so an OK-only message
// returns whatever the last question left there.
bool FakeView::askTestMessage(const QString &text, bool okOnly)
{
    messages << Message { text, okOnly };
    if (!okOnly)
        m_session.dialogAnswer = answers.isEmpty() ? false : answers.dequeue();
    return m_session.dialogAnswer;
}

// Counts each request and returns removalAnswer, leaving the opposite value in the session's
// dialogAnswer.
bool FakeView::confirmRemoval(const QString &, const QString &, const QString &, const QString &)
{
    ++removalAsked;
    m_session.dialogAnswer = !removalAnswer;
    return removalAnswer;
}

QStringList FakeView::messageTexts() const
{
    QStringList texts;
    for (const Message &message : messages)
        texts << message.text;
    return texts;
}

// The view is built on the session before the engine, which takes the session, dialogs, view and
// pauses.
EngineFixture::EngineFixture()
    : view(session)
    , engine(session, dialogs, view, pauses)
{
    Session &s = session;
    s.learningLanguageTitle = QStringLiteral("Spanish");
    s.userDataFolder = dir.file(QStringLiteral("data"));
    QDir().mkpath(s.userDataFolder);
    s.testType = TestTypes::MultipleChoice;
    s.currentCategory = QStringLiteral("food");
    s.currentCategoryTitle = QStringLiteral("Food and Eating Out");
    s.currentCategoryIndex = 2;
    s.categoryAudioKey = QStringLiteral("food\\f");
    s.timeKeepingOn = true;
    // Both text tables get 601 empty entries before setUpTestTexts fills the ones the tests use.
    s.interfaceTexts = { QVector<QString>(601), QVector<QString>(601) };
    setUpTestTexts(s);
}

QString EngineFixture::tablePath(const QString &tag) const
{
    return CategoryTable::pathIn(session.userDataFolder, tag);
}

QList<WordRow> EngineFixture::words(int count)
{
    QList<WordRow> rows;
    for (int n = 1; n <= count; ++n)
        rows << WordRow::of(QStringLiteral("p%1").arg(n), QStringLiteral("s%1").arg(n));
    return rows;
}

namespace {

void writeRows(dbf::Table &table, const QList<WordRow> &rows, bool hotList, int firstWordNo)
{
    int n = 0;
    for (const WordRow &row : rows) {
        ++n;
        table.appendStart();
        // WordNo counts from firstWordNo, so a hot list can continue an earlier numbering; AudioNo
        // falls back to the row's position when the row gives 0.
        table.field(L::WordNo).assignNumber(firstWordNo + n - 1);
        table.field(L::AudioNo).assignNumber(row.audioNo ? row.audioNo : n);
        table.field(L::Primary).assign(row.primary);
        table.field(L::Secondary).assign(row.secondary);
        table.field(L::Alternative).assign(row.alternative);
        table.field(L::Banked).assign(row.banked ? L::Yes : L::No);
        table.field(L::Credits).assignNumber(row.credits);
        table.field(L::Annotation).assign(row.annotation);
        table.field(L::Custom).assign(row.custom ? L::Yes : L::No);
        table.field(L::PrimRecorded).assign(row.primAudio.isEmpty() ? L::No : L::Yes);
        table.field(L::SecRecorded).assign(row.secAudio.isEmpty() ? L::No : L::Yes);
        table.field(L::PrimAudio).assign(row.primAudio);
        table.field(L::SecAudio).assign(row.secAudio);
        table.field(hotList ? L::HotListImage : L::Image).assign(row.image);
        table.field(hotList ? L::HotListImageSet : L::ImageSet).assign(row.imageSet);
        table.append();
    }
}

} // namespace

void EngineFixture::writeTable(const QList<WordRow> &rows, const QString &tag)
{
    const bool hotList = tag == QLatin1String("hotlist");
    dbf::Table table = dbf::Table::create(
        tablePath(tag), hotList ? L::hotListTable() : L::categoryTable(), session.databaseKey);
    writeRows(table, rows, hotList, 1);
}

void EngineFixture::writeHotList(const QList<WordRow> &rows, int firstWordNo)
{
    dbf::Table table = dbf::Table::create(tablePath(QStringLiteral("hotlist")), L::hotListTable(),
                                          session.databaseKey);
    writeRows(table, rows, true, firstWordNo);
}

QList<CategoryTable::Word> EngineFixture::tableWords(const QString &tag) const
{
    return CategoryTable(session, tag).readWords();
}

void EngineFixture::start()
{
    // ASSERT_TRUE returns from start() on a failed load, so no round is started.
    ASSERT_TRUE(engine.loadTest());
    engine.startRound();
}

QString EngineFixture::rightAnswer() const
{
    return engine.choiceText(engine.run().currentWord);
}

// Fills in the answer the way the screen does before checkAnswer. With moveOn false, or once the
// test has ended, the run stays on the checked word.
void EngineFixture::answer(const QString &text, bool moveOn)
{
    TestRun &r = engine.run();
    r.givenAnswer = text;
    r.wordAnswered = true;
    engine.checkAnswer();
    if (!r.testRunning || !moveOn)
        return;
    // When a round is finished, the next one starts only here, and the pending flag is cleared
    // first.
    if (r.nextRoundPending) {
        r.nextRoundPending = false;
        engine.startRound();
    } else {
        engine.showNextWord();
    }
}

// Answers each word with answerOf until the test stops or the round number passes rounds. For
// example, with rounds set to 2, it stops right after the answer that moves the run to round 3.
void EngineFixture::runTest(const Answer &answerOf, int rounds)
{
    start();
    TestRun &r = engine.run();
    while (r.testRunning && r.roundNumber <= rounds) {
        const int round = r.roundNumber;
        answer(answerOf(r));
        if (r.roundNumber != round && r.roundNumber > rounds)
            break;
    }
}
