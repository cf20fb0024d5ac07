/*
 * Counts study seconds once per timer tick for one window, asking IdleDetector before each count.
 * It reports session.clockStopped through idleChanged only when the shown idle state changes.
 * start and noteActivity clear the stopped flag, and stop ends the ticks.
 */
#include "study/ui/StudyClock.h"

#include "core/session/Session.h"
#include "study/ui/IdleDetector.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <limits>

int StudyClock::testIdleLimit(const Session &session)
{
    return session.phraseCategory ? 60 : 10;
}

StudyClock::StudyClock(Session &session, QWidget *window, int idleLimitSeconds)
    : QObject(window)
    , m_session(session)
    , m_window(window)
    , m_idleLimit(idleLimitSeconds)
    , m_timer(new QTimer(this))
    , m_detector(new IdleDetector(session, this))
{
    setObjectName(QStringLiteral("studyClock"));
    m_timer->setObjectName(QStringLiteral("tmrTK"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &StudyClock::tick);
}

StudyClock::~StudyClock() = default;

void StudyClock::start()
{
    m_detector->reset();
    setStopped(false);
    // The quiet time is measured from the start.
    if (m_idleLimit != NoIdleTest)
        m_detector->check(m_idleLimit);
    m_timer->start();
}

void StudyClock::stop()
{
    m_timer->stop();
    setStopped(false);
}

bool StudyClock::isActive() const
{
    return m_timer->isActive();
}

void StudyClock::noteActivity()
{
    m_session.activityNoted = true;
    setStopped(false);
}

bool StudyClock::isIdle() const
{
    return m_idleLimit != NoIdleTest && m_session.clockStopped;
}

void StudyClock::tick()
{
    if (m_idleLimit != NoIdleTest)
        m_detector->check(m_idleLimit);
    // The stopped flag is read after the check, so the tick on which idleness is declared already
    // adds nothing.
    if (!isIdle() && windowIsActive()
        && m_session.studySeconds < std::numeric_limits<qint16>::max())
        ++m_session.studySeconds;
    // Passing the flag back unchanged emits idleChanged only when the idle state differs from what
    // was last shown.
    setStopped(m_session.clockStopped);
}

void StudyClock::setStopped(bool stopped)
{
    m_session.clockStopped = stopped;
    const bool idle = isIdle();
    // The signal fires only on a change, so repeated idle ticks emit nothing.
    if (idle != m_shownIdle) {
        m_shownIdle = idle;
        emit idleChanged(idle);
    }
}

bool StudyClock::windowIsActive() const
{
    // The top-level window is compared, so a clock on a child widget counts while its window is
    // active; once the widget is destroyed, the QPointer is null and counting stops.
    return m_window && QApplication::activeWindow() == m_window->window();
}
