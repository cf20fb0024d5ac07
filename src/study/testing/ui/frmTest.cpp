/*
 * The multiple-choice test window turns the learner's clicks into calls on the TestWindow base and
 * its engine. The constructor builds the board and two timers, then reads the ShowChoices mode
 * into the hidden label lblChoiceMode, where applyChoiceMode() reads it again for every round and
 * every word. The first resize after the window opens queues laidOut(), which loads the test words
 * and can show the first-test tip. From there, start() opens a round, next() asks for a word, and
 * choiceClicked() records the chosen caption before checkAnswer() judges it. m_cover together with
 * m_tmrChoices decides when a covered board opens.
 */
#include "study/testing/ui/frmTest.h"
#include "study/testing/ui/TestWindowView.h"
#include "ui_frmTest.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"
#include "core/ui/frmTip.h"
#include "study/testing/ui/TestMenus.h"
#include "study/ui/StudyClock.h"

#include <QScopedValueRollback>
#include <QTimer>

namespace T = TestTypes;

frmTest::frmTest(Session &session, DialogService &dialogs, QWidget *mainWindow,
                 std::unique_ptr<TestPauses> pauses)
    : TestWindow(session, dialogs, std::move(pauses), RemovalTitles::WithColons)
    , ui(std::make_unique<Ui::frmTest>())
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    setUpTest(mainWindow);

    // Ticks once a second while a countdown cover runs; each tick advances m_cover through
    // choicesTick().
    m_tmrChoices = new QTimer(this);
    m_tmrChoices->setInterval(1000);
    connect(m_tmrChoices, &QTimer::timeout, this, &frmTest::choicesTick);
    // Started by next(). If Next Word is enabled and visible half a second later, it takes the
    // focus; otherwise the focus stays where it is.
    m_tmrClickStop = new QTimer(this);
    m_tmrClickStop->setInterval(500);
    m_tmrClickStop->setSingleShot(true);
    connect(m_tmrClickStop, &QTimer::timeout, this, [this] {
        if (ui->CmdNext->isEnabled() && ui->CmdNext->isVisible())
            ui->CmdNext->setFocus();
    });

    connect(ui->cmdClickStart, &QPushButton::clicked, this, &frmTest::start);
    connect(ui->cmdShowChoices, &QPushButton::clicked, this, &frmTest::showChoicesNow);
    // Each box is found by its object name cmdChoice_i, so a box must exist for every index below
    // WordsPerTest. The index is captured by value so that each lambda reports its own box.
    for (int i = 0; i < TestEngine::WordsPerTest; ++i) {
        connect(box(i), &QPushButton::clicked, this, [this, i] { choiceClicked(i); });
        TestWindowView::nameChoiceBox(box(i));
    }

    // Initialize: the show-choices mode, then Load.
    load();
    // With no stored setting the mode reads as "0" and the countdown as 3 seconds. After
    // construction, the mode lives only in lblChoiceMode.
    const QString testing = session.pairSubSection(QStringLiteral("Testing"));
    const int mode = ChoiceCover::modeOf(
        session.setting(testing, QStringLiteral("ShowChoices"), QStringLiteral("0")));
    ui->lblChoiceMode->setText(QString::number(mode));
    ui->lblChoiceMode->hide();
    m_cover = ChoiceCover(
        session.setting(testing, QStringLiteral("ShowChoicesTime"), QStringLiteral("3")).toInt());
    // The board starts covered in every mode except Visible.
    showCover(mode != ChoiceCover::Visible);
    ui->lblMode->setText(mode == ChoiceCover::Countdown
                             ? ChoiceCover::countdownText(m_cover.showChoicesTime())
                             : mode == ChoiceCover::OnButton ? ChoiceCover::buttonText()
                                                             : QString());
    ui->cmdShowChoices->hide();
    ui->lblWordCroatian->hide();
    ui->fraChoice->setEnabled(false);
    finishSetUp();
    // With German as the primary language, Repeat's caption is set to 8 points.
    if (session.primaryLanguage.compare(QLatin1String("german"), Qt::CaseInsensitive) == 0) {
        QFont font = ui->cmdRepeat->font();
        font.setPointSize(8);
        ui->cmdRepeat->setFont(font);
    }
}

frmTest::~frmTest() = default;

frmTest *frmTest::open(Session &session, DialogService &dialogs, QWidget *mainWindow,
                       std::unique_ptr<TestPauses> pauses)
{
    return openMaximized<frmTest>(session, dialogs, mainWindow, std::move(pauses));
}

QPushButton *frmTest::box(int index) const
{
    // Returns null when no child has that name; callers use the result directly, so the index must
    // name an existing box.
    return findChild<QPushButton *>(QStringLiteral("cmdChoice_%1").arg(index));
}

void frmTest::load()
{
    Session &s = session();
    // When openedFrom is "test", the sound state and the start prompt are left as they are.
    if (s.openedFrom == QLatin1String("test"))
        return;
    loadSoundsState();
    ui->lblWords->setText(QStringLiteral("\n*** ") + s.text(262) + QStringLiteral(" ***"));
    ui->cmdClickStart->show();
}

void frmTest::resizeEvent(QResizeEvent *event)
{
    // m_layoutQueued folds a burst of resize events into a single queued laidOut() call.
    QMainWindow::resizeEvent(event);
    // The work of a new layout runs once the resize is over, so that messages and the tip
    // window do not open inside it.
    if (!m_layoutQueued) {
        m_layoutQueued = true;
        QTimer::singleShot(0, this, &frmTest::laidOut);
    }
}

void frmTest::laidOut()
{
    // The flag is cleared first so that a later resize can queue again; a call that arrives while
    // m_inLayout is set then returns at once.
    m_layoutQueued = false;
    Session &s = session();
    // A resize while the first-test tip is up (the desktop maximising the window) comes back
    // here from inside the tip: the words are loaded and the tip is on screen already.
    if (isUnloading() || m_inLayout)
        return;
    // The rollback resets m_inLayout on every return path, including the early return after a
    // failed load.
    const QScopedValueRollback<bool> inLayout(m_inLayout, true);
    ui->cmdStart->setFocus();
    // Only a layout before the test is running loads the words; later resizes only move the focus
    // to Start.
    if (!engine().run().testRunning) {
        if (!engine().loadTest()) {
            // Nothing to test: back to the main window.
            view().showMainWindow();
            unload();
            return;
        }
        const QString tips = s.userSection(QStringLiteral("General\\Tips"));
        // The tip appears once per user: a missing or "0" FirstTest shows it and then stores "1".
        // openedFrom is "firsttest" only while the tip is running.
        if (s.setting(tips, QStringLiteral("FirstTest"), QStringLiteral("0"))
            == QLatin1String("0")) {
            s.openedFrom = QStringLiteral("firsttest");
            frmTip tip(s, dialogs(), this);
            tip.exec();
            s.saveSetting(tips, QStringLiteral("FirstTest"), QStringLiteral("1"));
            s.openedFrom.clear();
        }
        ui->lblWords->setText(QStringLiteral("*** Starting Round One ***"));
    }
}

void frmTest::showCover(bool covered)
{
    // raise() draws the cover above the choice boxes that share its area.
    ui->fraCover->setVisible(covered);
    if (covered)
        ui->fraCover->raise();
}

void frmTest::applyChoiceMode()
{
    // The mode is read again on each call, and m_cover.apply() sets the cover for this word; the
    // frame then follows m_cover.covered().
    const int mode = ChoiceCover::modeOf(ui->lblChoiceMode->text());
    m_cover.apply(mode);
    showCover(m_cover.covered());
    ui->cmdClickStart->hide();
    if (mode == ChoiceCover::Visible) {
        ui->cmdShowChoices->hide();
        m_tmrChoices->stop();
        return;
    }
    ui->fraMode->show();
    ui->cmdShowChoices->show();
    ui->cmdShowChoices->setText(QStringLiteral("Sh&ow Choices Now"));
    view().setDefault(QStringLiteral("cmdShowChoices"));
    ui->lblMode->setText(m_cover.label());
    // The one-second timer runs only while m_cover reports a running countdown, so in button mode
    // it stays stopped.
    if (m_cover.timerRunning())
        m_tmrChoices->start();
    else
        m_tmrChoices->stop();
}

void frmTest::start()
{
    TestRun &r = engine().run();
    // Start acts only before the first round or while nextRoundPending is set between rounds. The
    // round flags are reset before engine().startRound() runs.
    if (r.testRunning && !r.nextRoundPending)
        return; // a round is under way
    clock()->start();
    ui->fraImage->hide();
    applyChoiceMode();
    if (session().testType == T::HearWord)
        ui->lblWords->hide();
    r.nextRoundPending = false;
    m_boardAnswered = false;
    r.wordAnswered = false;
    r.testComplete = false;
    engine().startRound();
    // lastChoiceIndex is read after startRound(), so only the boxes of the round just started are
    // enabled.
    for (int i = 0; i <= r.lastChoiceIndex; ++i)
        box(i)->setEnabled(true);
    ui->cmdClickStart->hide();
    focusBoard();
}

void frmTest::focusBoard()
{
    if (isUnloading())
        return;
    // Show Choices Now takes the focus only when both it and the cover are visible; in every other
    // case the first box does.
    if (ui->fraCover->isVisible() && ui->cmdShowChoices->isVisible())
        ui->cmdShowChoices->setFocus();
    else
        box(0)->setFocus();
}

void frmTest::next()
{
    clock()->noteActivity();
    TestRun &r = engine().run();
    r.wordAnswered = false;
    m_boardAnswered = false;
    applyChoiceMode();
    ui->fraChoice->setEnabled(true);
    // Away from Next Word before it is disabled, so that the focus does not pass on to a button
    // the learner did not aim at.
    focusBoard();
    m_tmrClickStop->start();
    ui->CmdNext->setEnabled(false);
    ui->lblAlternative->hide();
    ui->cmdRemoveWord->setEnabled(true);
    ui->cmdHotlist->setEnabled(true);
    ui->cmdAnswer->setEnabled(true);
    // The engine may mark the word answered while showing it; in that case the focus it left is
    // kept and no second focusBoard() call is made.
    engine().showNextWord();
    if (session().testType == T::HearWord) {
        ui->fraImage->hide();
        ui->cmdRepeat->setEnabled(true);
    }
    if (!engine().run().wordAnswered)
        focusBoard();
}

void frmTest::choiceClicked(int index)
{
    clock()->noteActivity();
    TestRun &r = engine().run();
    // The checks run in a fixed order: an already answered word first, then a test that is not
    // running, then an empty box.
    if (r.wordAnswered) {
        dialogs().information(QStringLiteral("Word Already Answered"),
                              QStringLiteral("Click \" Next Word \" to continue"));
        return;
    }
    const QString caption = view().text(QStringLiteral("cmdChoice_%1").arg(index)).trimmed();
    if (!r.testRunning) {
        dialogs().information(QStringLiteral("Error"),
                              QStringLiteral("Please click the start button to begin testing"));
        return;
    }
    // An empty box counts as an answer only in removal mode. Outside it, an empty box 0 acts as
    // Show Answer, and any other empty box brings an error.
    if (caption.isEmpty() && !r.removeMode) {
        if (index != 0)
            dialogs().information(QStringLiteral("Error"),
                                  QStringLiteral("Select a box that contains a word"));
        else
            showAnswer();
        return;
    }
    // Recording the answer also opens the board and stops the countdown, so the choices stay
    // visible next to the verdict.
    r.givenAnswer = caption;
    r.wordAnswered = true;
    ui->cmdShowChoices->hide();
    m_tmrChoices->stop();
    m_cover.uncover();
    showCover(false);
    ui->cmdRepeat->setEnabled(true);
    m_boardAnswered = true;
    ui->cmdRemoveWord->setEnabled(false);
    checkAnswer();
    // checkAnswer() may unload the window or complete the test; after either, no control is
    // touched.
    if (isUnloading() || r.testComplete)
        return;
    // focusStartAfterAnswer is a one-shot flag: it is cleared here, and the focus goes to Start
    // instead of Next Word.
    if (r.focusStartAfterAnswer) {
        r.focusStartAfterAnswer = false;
        ui->cmdStart->setFocus();
    } else {
        ui->CmdNext->setFocus();
    }
    ui->lblExplanation->hide();
}

void frmTest::showAnswer()
{
    // Unlike choiceClicked(), this leaves m_boardAnswered false, so answerGiven() stays false.
    if (!acceptsAnswer())
        return;
    ui->cmdRemoveWord->setEnabled(false);
    ui->cmdRepeat->setEnabled(true);
    showCover(false);
    m_tmrChoices->stop();
    m_cover.uncover();
    checkShownAnswer();
    if (!isUnloading())
        ui->CmdNext->setFocus();
}

void frmTest::showChoicesNow()
{
    m_cover.uncover();
    m_tmrChoices->stop();
    // Focus is read before the button is hidden, because hiding moves the focus elsewhere. The
    // board takes the focus only if the learner was on Show Choices Now.
    const bool focused = focusWidget() == ui->cmdShowChoices;
    ui->cmdShowChoices->hide();
    showCover(false);
    if (focused)
        focusBoard();
}

void frmTest::choicesTick()
{
    // tick() returns true when the countdown ends; the label is updated on every tick, and the
    // board opens only on that last one.
    const bool opened = m_cover.tick();
    ui->lblMode->setText(m_cover.label());
    if (opened) {
        const bool focused = focusWidget() == ui->cmdShowChoices;
        showCover(false);
        ui->cmdShowChoices->hide();
        m_tmrChoices->stop();
        if (focused)
            focusBoard();
    }
}

void frmTest::repeat()
{
    // Between rounds Repeat starts the next round, unless the word has no audio, in which case the
    // base Repeat runs.
    if (engine().run().nextRoundPending && !wordHasNoAudio())
        start();
    else
        TestWindow::repeat();
}

bool frmTest::answerGiven() const
{
    return m_boardAnswered;
}

void frmTest::answerForRemoval()
{
    // A removal is answered as a click on box 0, which choiceClicked() accepts even when empty
    // while removeMode is set.
    choiceClicked(0);
}

bool frmTest::endTest()
{
    // The sound state is saved whatever closeTest() returns, and that result is passed on.
    const bool ended = engine().closeTest();
    TestMenus::saveSoundsState(session());
    return ended;
}

void frmTest::stopTimers()
{
    m_tmrChoices->stop();
    m_tmrClickStop->stop();
}
