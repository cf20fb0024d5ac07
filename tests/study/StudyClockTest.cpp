/*
 * Checks StudyClock through a study window whose idle detector reads a hand-driven millisecond
 * count and cursor. Each simulated second advances the count by 1000 and calls tick() directly, so
 * no real time passes except in the last test. The clock adds active seconds to
 * session.studySeconds and stops counting after the idle limit of quiet seconds. Activity restarts
 * it, and idleChanged drives the lblClockStopped label. The window must be active for any second
 * to count.
 */
#include "study/ui/StudyClock.h"
#include "study/TkFixture.h"
#include "study/ui/IdleDetector.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A study window with its clock, an injected monotonic clock and cursor, and lblClockStopped
// shown while the learner is idle, as the test windows do.
struct StudyWindow
{
    // The lambdas capture this, so later changes to ms and cursor are seen by the detector. For
    // the same reason the fixture must stay where it was built. The window is activated because
    // seconds count only while it is the active window.
    explicit StudyWindow(int idleLimit)
    {
        window.setObjectName("studyWindow");
        window.resize(200, 100);
        lblClockStopped = new QLabel("Clock Stopped", &window);
        lblClockStopped->setObjectName("lblClockStopped");
        lblClockStopped->hide();
        clock = new StudyClock(fx.session, &window, idleLimit);
        clock->idleDetector()->setClock([this] { return ms; });
        clock->idleDetector()->setCursorSource([this] { return cursor; });
        QObject::connect(clock, &StudyClock::idleChanged, lblClockStopped, &QWidget::setVisible);
        window.show();
        activate(window);
    }

    static void activate(QWidget &w)
    {
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // One second passes and the clock ticks.
    void second()
    {
        // The time moves before the tick, so each tick sees exactly 1000 ms more than the last
        // one.
        ms += 1000;
        clock->tick();
    }

    void press(bool autoRepeat)
    {
        // With autoRepeat true this stands for a key held down. The tests expect that not to count
        // as activity.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", autoRepeat);
        QApplication::sendEvent(&window, &event);
    }

    TkFixture fx;
    QWidget window;
    QLabel *lblClockStopped = nullptr;
    StudyClock *clock = nullptr;
    qint64 ms = 50'000;
    QPoint cursor { 100, 100 };
};

} // namespace

// A default fixture gives the word-test limit of 10. Seconds 1–10 count; the 11th stops the clock
// without counting, and 20 more leave 10. A 3-pixel cursor move restarts it, and that second
// counts, making 11.
TEST(StudyClockTest, IdleAfterTenSecondsInAWordTestAndTheMouseRestartsIt)
{
    StudyWindow w(StudyClock::testIdleLimit(TkFixture().session));
    ASSERT_EQ(w.clock->idleLimit(), 10);
    w.clock->start();
    for (int s = 1; s <= 10; ++s) {
        w.second();
        EXPECT_EQ(w.fx.session.studySeconds, s);
        EXPECT_TRUE(w.lblClockStopped->isHidden()) << s;
    }
    w.second();
    EXPECT_TRUE(w.fx.session.clockStopped);
    EXPECT_FALSE(w.lblClockStopped->isHidden());
    for (int s = 0; s < 20; ++s)
        w.second();
    EXPECT_EQ(w.fx.session.studySeconds, 10);

    w.cursor += QPoint(3, 0);
    w.second();
    EXPECT_FALSE(w.fx.session.clockStopped);
    EXPECT_TRUE(w.lblClockStopped->isHidden());
    EXPECT_EQ(w.fx.session.studySeconds, 11);
}

// A normal press is sent first, then the case's input comes before each of 40 seconds. Active
// inputs count all 40. Held auto-repeat presses count 1 + 10 = 11, with the label left showing.
TEST(StudyClockTest, AKeyHeldDownIsNotActivityButKeysMouseMovesAndClicksAre)
{
    struct Case
    {
        const char *what;
        std::function<void(StudyWindow &)> input; // done before every second
        bool staysActive;
    };
    const QList<Case> cases = {
        { "a key held down", [](StudyWindow &w) { w.press(true); }, false },
        { "typing", [](StudyWindow &w) { w.press(false); }, true },
        { "mouse moves",
          [](StudyWindow &w) {
              QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton,
                               Qt::NoButton, Qt::NoModifier);
              QApplication::sendEvent(&w.window, &move);
          },
          true },
        { "clicks", [](StudyWindow &w) { QTest::mouseClick(&w.window, Qt::LeftButton); }, true },
        { "answers noted by the window", [](StudyWindow &w) { w.clock->noteActivity(); }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StudyWindow w(10);
        w.clock->start();
        w.press(false); // the key goes down
        for (int s = 1; s <= 40; ++s) {
            c.input(w);
            w.second();
        }
        // Held down: 1 s with the first press, then 10 quiet seconds.
        EXPECT_EQ(w.fx.session.studySeconds, c.staysActive ? 40 : 11);
        EXPECT_EQ(w.lblClockStopped->isHidden(), c.staysActive);
    }
}

// A phrase category gives 60. With that limit, 80 quiet seconds count only the first 60.
TEST(StudyClockTest, IdleLimits)
{
    TkFixture fx;
    fx.session.phraseCategory = true;
    EXPECT_EQ(StudyClock::testIdleLimit(fx.session), 60);
    fx.session.phraseCategory = false;
    EXPECT_EQ(StudyClock::testIdleLimit(fx.session), 10);

    StudyWindow phrases(60);
    phrases.clock->start();
    for (int s = 0; s < 80; ++s)
        phrases.second();
    EXPECT_EQ(phrases.fx.session.studySeconds, 60);
}

// After one counted second another window takes focus. Cursor moves then do not count, even though
// they would restart an idle clock. Once the study window is active again, the next second counts,
// making 2.
TEST(StudyClockTest, CountsOnlyWhileItsWindowIsTheActiveWindow)
{
    StudyWindow w(10);
    w.clock->start();
    w.second();
    QWidget other;
    other.show();
    StudyWindow::activate(other);
    for (int s = 0; s < 3; ++s) {
        w.cursor += QPoint(1, 1);
        w.second();
    }
    EXPECT_EQ(w.fx.session.studySeconds, 1);
    StudyWindow::activate(w.window);
    w.second();
    EXPECT_EQ(w.fx.session.studySeconds, 2);
}

// start() clears a clockStopped left in the session. With NoIdleTest, 100 quiet seconds all count
// and the label never shows.
TEST(StudyClockTest, PracticeCountsEveryActiveSecond)
{
    StudyWindow w(StudyClock::NoIdleTest);
    w.fx.session.clockStopped = true; // left over from a test window closed while idle
    w.clock->start();
    EXPECT_FALSE(w.fx.session.clockStopped);
    for (int s = 0; s < 100; ++s)
        w.second();
    EXPECT_EQ(w.fx.session.studySeconds, 100);
    EXPECT_TRUE(w.lblClockStopped->isHidden());
}

// Limit 10 over 15 seconds: 10 count and the clock stops. stop() clears the idle state and hides
// the label, so after start() the next second counts, making 11.
TEST(StudyClockTest, ANewClockStartsActiveAfterAnIdleOne)
{
    StudyWindow w(10);
    w.clock->start();
    for (int s = 0; s < 15; ++s)
        w.second();
    ASSERT_TRUE(w.fx.session.clockStopped);
    w.clock->stop();
    EXPECT_FALSE(w.fx.session.clockStopped);
    EXPECT_TRUE(w.lblClockStopped->isHidden());
    w.clock->start();
    w.second();
    EXPECT_EQ(w.fx.session.studySeconds, 11);
}

// tick() is called without start() and still counts. The count stops at 32767, the top of a signed
// 16-bit value, so 32766 plus three seconds gives 32767.
TEST(StudyClockTest, TheCountStopsAtTheRangeOfStudySeconds)
{
    StudyWindow w(StudyClock::NoIdleTest);
    w.fx.session.studySeconds = 32766;
    for (int s = 0; s < 3; ++s)
        w.second();
    EXPECT_EQ(w.fx.session.studySeconds, 32767);
}

TEST(StudyClockTest, TheTimerTicksByItself)
{
    StudyWindow w(StudyClock::NoIdleTest);
    QTimer *timer = w.clock->timer();
    EXPECT_EQ(timer->objectName(), QStringLiteral("tmrTK"));
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_EQ(w.window.findChild<StudyClock *>(), w.clock) << "the window owns its clock";
    // Shortening the interval to 5 ms lets the real timer tick. The test waits up to 5 s for three
    // seconds to count, then checks that nothing more is added 30 ms after stop().
    timer->setInterval(5);
    w.clock->start();
    EXPECT_TRUE(w.clock->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(w.fx.session.studySeconds >= 3, 5000);
    w.clock->stop();
    EXPECT_FALSE(w.clock->isActive());
    const qint16 stopped = w.fx.session.studySeconds;
    QTest::qWait(30);
    EXPECT_EQ(w.fx.session.studySeconds, stopped);
}
