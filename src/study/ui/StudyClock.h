#pragma once

#include <QObject>
#include <QPointer>

class IdleDetector;
class QTimer;
class QWidget;
struct Session;

// The study clock of a study window (tests, manage words, practice, compare): a one-second timer
// `tmrTK` that counts session.studySeconds while the window is the active window and, with an
// idle limit, while the learner is not idle. The window adds the counted seconds to the
// timekeeping table when it closes (TimeKeeping::addStudyTime).
//
//     m_clock = new StudyClock(session, this, StudyClock::testIdleLimit(session));
//     connect(m_clock, &StudyClock::idleChanged, ui->lblClockStopped, &QWidget::setVisible);
//     m_clock->start();                  // cmdStart
//     m_clock->noteActivity();           // an answer, Enter, Show Answer, Next Word …
//     m_clock->stop();                   // end or close of the test
//
// Each tick runs the idle check first (IdleDetector, which sets session.clockStopped after the
// limit), then adds one second unless the learner is idle. The count stops at 32767 seconds
// (the range of session.studySeconds) instead of running over.
class StudyClock : public QObject
{
    Q_OBJECT

public:
    // The idle limit of a clock that counts every second the window is active (practice).
    static constexpr int NoIdleTest = 0;
    // The limit of compare.
    static constexpr int CompareIdleLimit = 10;
    // The limit of the test windows and manage words: 60 s in a phrase category, else 10 s.
    static int testIdleLimit(const Session &session);

    // The clock belongs to `window` and counts while that window is the active window.
    StudyClock(Session &session, QWidget *window, int idleLimitSeconds);
    ~StudyClock() override;

    int idleLimit() const { return m_idleLimit; }
    void setIdleLimit(int seconds) { m_idleLimit = seconds; }

    // Starts counting afresh: the learner is not idle at the start.
    void start();
    // Stops counting; the learner is no longer shown as idle.
    void stop();
    bool isActive() const;

    // Activity the window sees itself (an answer, Enter, Show Answer, Next Word, a key in the
    // answer box): the clock runs again at once and the idle check starts a new quiet time.
    void noteActivity();

    // Whether the learner is idle now (session.clockStopped while an idle limit applies).
    bool isIdle() const;

    QTimer *timer() const { return m_timer; }
    IdleDetector *idleDetector() const { return m_detector; }

public slots:
    // One second of the clock.
    void tick();

signals:
    // The learner became idle (true) or active again (false); the test windows show
    // lblClockStopped while idle.
    void idleChanged(bool idle);

private:
    void setStopped(bool stopped);
    bool windowIsActive() const;

    Session &m_session;
    QPointer<QWidget> m_window;
    int m_idleLimit;
    QTimer *m_timer;
    IdleDetector *m_detector;
    bool m_shownIdle = false;
};
