#pragma once

#include "study/timekeeping/IdleCheck.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>

#include <functional>

struct Session;

// Watches the learner's input for the idle check of a study clock. An application-wide event
// filter notes key presses (a key held down, which only repeats, is not noted), mouse clicks,
// wheel turns and mouse moves; together with a change of the cursor position and
// session.activityNoted they are activity for IdleCheck, which sets session.clockStopped after
// `limit` quiet seconds.
class IdleDetector : public QObject
{
    Q_OBJECT

public:
    using CursorSource = std::function<QPoint()>;
    using MonotonicClock = std::function<qint64()>; // milliseconds

    explicit IdleDetector(Session &session, QObject *parent = nullptr);
    ~IdleDetector() override;

    // Where the cursor is; QCursor::pos() unless a test sets another source.
    void setCursorSource(CursorSource source) { m_cursor = std::move(source); }
    // A monotonic clock in milliseconds; an elapsed timer unless a test sets another.
    void setClock(MonotonicClock clock) { m_clock = std::move(clock); }

    // One idle check with what was seen since the previous one.
    void check(int limitSeconds);
    // Forgets what was seen: the next check starts a new quiet time.
    void reset();

    bool idleDeclared() const { return m_check.idleDeclared(); }
    double quietSeconds() const { return m_check.quietSeconds(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Session &m_session;
    IdleCheck m_check;
    bool m_input = false;
    CursorSource m_cursor;
    MonotonicClock m_clock;
    QElapsedTimer m_elapsed;
};
