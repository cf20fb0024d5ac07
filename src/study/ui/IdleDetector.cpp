/*
 * Gathers the learner's input across the whole application into one flag. Each check hands that
 * flag to IdleCheck together with the elapsed seconds and the cursor position, then clears it, so
 * every check sees only the input since the previous one.
 */
#include "study/ui/IdleDetector.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>

IdleDetector::IdleDetector(Session &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    m_elapsed.start();
    // Without an application object, no events are filtered.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

IdleDetector::~IdleDetector()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool IdleDetector::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            m_input = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        m_input = true;
        break;
    default:
        break;
    }
    // Events are only noted, never consumed, so every widget still receives them.
    return QObject::eventFilter(watched, event);
}

void IdleDetector::check(int limitSeconds)
{
    const qint64 ms = m_clock ? m_clock() : m_elapsed.elapsed();
    const QPoint cursor = m_cursor ? m_cursor() : QCursor::pos();
    const bool input = m_input;
    m_input = false;
    m_check.check(m_session, limitSeconds, double(ms) / 1000.0, cursor, input);
}

void IdleDetector::reset()
{
    m_check.reset();
    m_input = false;
}
