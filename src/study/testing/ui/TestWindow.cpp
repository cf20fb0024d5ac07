/*
 * Base behaviour for test windows: it builds the study clock, the view the engine drives and the
 * engine itself, connects the shared buttons and menus, and governs closing. A subclass calls
 * setUpTest() once its UI exists and calls finishSetUp() last. The Close button, File > Close and
 * the close box all lead to closeClicked(), which asks endTest(). Only unload(), reached through
 * the view's unload callback, lets the window really close, and WA_DeleteOnClose then deletes it.
 * A count of answer checks under way holds back a close that arrives mid-check.
 */
#include "study/testing/ui/TestWindow.h"

#include "audio/AudioPlayer.h"
#include "audio/WordVoice.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"
#include "study/testing/ui/TestMenus.h"
#include "study/ui/StudyClock.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <initializer_list>

namespace {

QWidget *control(const QWidget *window, const char *name)
{
    return window->findChild<QWidget *>(QString::fromLatin1(name));
}

void hideControls(const QWidget *window, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        control(window, name)->hide();
}

void disableControls(const QWidget *window, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        control(window, name)->setEnabled(false);
}

} // namespace

TestWindow::TestWindow(Session &session, DialogService &dialogs, std::unique_ptr<TestPauses> pauses,
                       RemovalTitles removalTitles)
    : QMainWindow(nullptr)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_removalTitles(removalTitles)
    , m_pauses(pauses ? std::move(pauses) : std::make_unique<EventLoopPauses>())
{
    setAttribute(Qt::WA_DeleteOnClose);
}

TestWindow::~TestWindow()
{
    // Unload: no test outlives its window.
    m_engine->run().testRunning = false;
    m_engine->run().currentRow = 0;
    AudioPlayer::shared().stopAll();
}

void TestWindow::setUpTest(QWidget *mainWindow)
{
    // Order matters: the view takes the clock, and the engine takes references to the view and the
    // pauses, so each must exist before the next is built.
    m_clock = new StudyClock(m_session, this, StudyClock::testIdleLimit(m_session));
    m_view = std::make_unique<TestWindowView>(this, m_session, m_dialogs, mainWindow, m_clock);
    // The engine's unloadWindow() reaches the window through this callback.
    m_view->unload = [this] { unload(); };
    m_engine = std::make_unique<TestEngine>(m_session, m_dialogs, *m_view, *m_pauses);

    QWidget *clockStopped = control(this, "lblClockStopped");
    clockStopped->hide();
    // The stopped-clock label follows the clock's idle state: it is shown while idle and hidden
    // again on activity.
    connect(m_clock, &StudyClock::idleChanged, clockStopped, &QWidget::setVisible);

    auto button
        = [this](const char *name) { return findChild<QPushButton *>(QString::fromLatin1(name)); };
    connect(button("cmdStart"), &QPushButton::clicked, this, &TestWindow::start);
    connect(button("CmdNext"), &QPushButton::clicked, this, &TestWindow::next);
    connect(button("cmdAnswer"), &QPushButton::clicked, this, &TestWindow::showAnswer);
    connect(button("cmdRepeat"), &QPushButton::clicked, this, &TestWindow::repeat);
    connect(button("cmdHotlist"), &QPushButton::clicked, this, &TestWindow::hotlist);
    connect(button("cmdRemoveWord"), &QPushButton::clicked, this, &TestWindow::removeWord);
    connect(button("cmdClose"), &QPushButton::clicked, this, &TestWindow::closeClicked);
    connect(findChild<QAction *>(QStringLiteral("mnuClose")), &QAction::triggered, this,
            &TestWindow::menuClose);
    TestMenus::connect(this, m_session, m_dialogs);
}

void TestWindow::finishSetUp()
{
    hideControls(this,
                 { "cmdRemoveWord", "cmdRepeat", "lblShowAnswer", "lblAlternative",
                   "lblExplanation", "fraImage", "imgCorrect_0", "imgCorrect_1", "imgWrong_0",
                   "imgWrong_1", "lblResult_0", "lblResult_1" });
    disableControls(this, { "CmdNext", "cmdAnswer", "cmdHotlist" });
    SpecialFontRules::install(this, m_session);
    // With Next, Show Answer and Hot List disabled, Enter starts the test.
    m_view->setDefault(QStringLiteral("cmdStart"));
}

void TestWindow::loadSoundsState()
{
    Session &s = m_session;
    // A missing setting reads as "0", so sounds start disabled for a user without one.
    s.soundsEnabled = s.setting(s.userSection(QStringLiteral("General\\Sounds")),
                                QStringLiteral("Enabled"), QStringLiteral("0"));
    TestMenus::showSoundsState(this, s);
    s.menuRefreshNeeded = true;
}

bool TestWindow::acceptsAnswer()
{
    const TestRun &r = m_engine->run();
    // Refuses when no test is running or the word is already answered, so a second answer to the
    // same word is ignored.
    if (!r.testRunning || r.wordAnswered)
        return false;
    m_clock->noteActivity();
    return true;
}

void TestWindow::checkShownAnswer()
{
    TestRun &r = m_engine->run();
    // Set first, so acceptsAnswer() turns down input while the check runs.
    r.wordAnswered = true;
    r.givenAnswer = AnswerCheck::ShowAnswerSentinel;
    checkAnswer();
}

void TestWindow::checkAnswer()
{
    // A counter rather than a flag, so that nested calls are counted and only the outermost return
    // acts on a deferred close.
    ++m_answering;
    m_engine->checkAnswer();
    --m_answering;
    if (m_answering == 0 && m_closeAfterAnswer) {
        m_closeAfterAnswer = false;
        // After the handler that gave the answer has returned.
        if (!m_unloading)
            QTimer::singleShot(0, this, &TestWindow::closeClicked);
    }
}

bool TestWindow::wordHasNoAudio() const
{
    // Compares the literal tag, so an empty or missing tag counts as having audio.
    return m_view->tag(QStringLiteral("cmdRepeat")) == QLatin1String("no audio");
}

bool TestWindow::answerGiven() const
{
    return m_engine->run().wordAnswered;
}

void TestWindow::repeat()
{
    const TestRun &r = m_engine->run();
    // When the recorded path fails WordVoice::isPlayable, nothing plays and no message is shown.
    if (wordHasNoAudio())
        m_dialogs.warning(QStringLiteral("Repeat Word"),
                          QStringLiteral("No audio found for this word"));
    else if (WordVoice::isPlayable(r.playedAudioPath))
        AudioPlayer::shared().playQuick(r.playedAudioPath, false);
}

void TestWindow::hotlist()
{
    m_engine->addToHotlist();
    // The focus goes to the learner's next step: Next Word after an answer, Show Answer before
    // one.
    control(this, answerGiven() ? "CmdNext" : "cmdAnswer")->setFocus();
    control(this, "cmdHotlist")->setEnabled(false);
}

void TestWindow::removeWord()
{
    TestRun &r = m_engine->run();
    // Nothing happens unless a word is waiting for an answer and the engine agrees to the removal;
    // the titles flag picks plain or colon-ended language names.
    if (!r.testRunning || r.wordAnswered
        || !m_engine->prepareRemoval(m_removalTitles == RemovalTitles::WithColons))
        return;
    answerForRemoval();
    if (r.removeMode) {
        // The answer was refused: nothing was removed.
        r.removeMode = false;
        return;
    }
    // Answering may have ended the test and unloaded the window, and then its labels are left
    // alone.
    if (m_unloading)
        return;
    for (const char *name : { "lblResult_0", "lblResult_1" }) {
        auto *result = findChild<QLabel *>(QString::fromLatin1(name));
        result->setText(QStringLiteral("Word Removed"));
        result->show();
    }
    hideControls(this, { "imgCorrect_0", "imgCorrect_1" });
    disableControls(this, { "cmdRemoveWord", "cmdRepeat", "cmdHotlist", "cmdAnswer" });
}

void TestWindow::closeClicked()
{
    if (m_answering > 0) {
        // The close box during the wait after a feedback sound (the wait lets timers and window
        // events through): asking now would end the test under the engine's feet.
        m_closeAfterAnswer = true;
        return;
    }
    AudioPlayer::shared().stopAll();
    m_session.openedFrom = QStringLiteral("test");
    // A request that arrives while endTest() is still under way is dropped.
    if (m_closing)
        return;
    m_closing = true;
    // Kept open: the next close asks again.
    if (!endTest())
        m_closing = false;
}

void TestWindow::menuClose()
{
    closeClicked();
}

void TestWindow::unload()
{
    // Runs only once, so repeated calls from the engine or the view return here.
    if (m_unloading)
        return;
    // Set before close(), so that closeEvent() lets this close through instead of turning it into
    // another question.
    m_unloading = true;
    m_clock->stop();
    stopTimers();
    close();
}

void TestWindow::closeEvent(QCloseEvent *event)
{
    if (m_unloading) {
        event->accept();
        return;
    }
    // The close box asks as the Close button does.
    event->ignore();
    // Deferred to the event loop, so the close event finishes before the test is asked to end.
    QTimer::singleShot(0, this, &TestWindow::closeClicked);
}

void TestWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Losing activation clears m_closing, so a close request made after the window was left goes
    // through closeClicked() again.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_closing = false;
}

void TestWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QAbstractButton *button = m_view->defaultButton();
        // Enter clicks the default button only when it is visible and enabled; otherwise the key
        // takes the normal route.
        if (button && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}
