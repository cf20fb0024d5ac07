#pragma once

#include <QPoint>

struct Session;

// The decision whether the learner is idle, made once a second by a study clock from what was
// seen since the previous check. A key press, a cursor that moved or session.activityNoted is
// activity; a learner without activity for `limit` seconds is declared idle, which sets
// session.clockStopped; the next activity clears it again.
//
// Time comes from a monotonic clock in seconds, so the quiet time does not jump at midnight or
// when the system time is changed.
class IdleCheck
{
public:
    // One check. `now` is the monotonic time in seconds; `cursor` the cursor position now;
    // `keyPressed` whether a key was pressed (not repeated by holding it) since the last check.
    void check(Session &session, int limitSeconds, double now, const QPoint &cursor,
               bool keyPressed);
    // Starts afresh, as before the first check.
    void reset() { *this = IdleCheck(); }

    bool idleDeclared() const { return m_idleDeclared; }
    double quietSeconds() const { return m_quietSeconds; }
    double longestQuiet() const { return m_longestQuiet; }

private:
    bool m_started = false;
    QPoint m_cursor;
    bool m_idleDeclared = false;
    double m_quietStart = 0;
    double m_quietSeconds = 0;
    double m_longestQuiet = 0;
};
