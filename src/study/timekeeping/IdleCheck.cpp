/*
 * Decides on each call whether the learner has gone idle. m_quietStart marks the last activity,
 * and m_quietSeconds holds the quiet time measured at the end of the previous call. The limit is
 * compared with that earlier figure, so idleness is declared one call after the limit is reached.
 * Any activity resets the quiet counters, and after idleness it also restarts
 * session.clockStopped.
 */
#include "study/timekeeping/IdleCheck.h"

#include "core/session/Session.h"

#include <cmath>

void IdleCheck::check(Session &session, int limitSeconds, double now, const QPoint &cursor,
                      bool keyPressed)
{
    // The first call sets the baseline, so quiet time is counted from that call.
    if (!m_started) {
        m_quietStart = now;
        m_cursor = cursor;
        m_started = true;
    }

    bool quietTick = !keyPressed;
    // activityNoted is cleared here, so each note counts as activity for one check only.
    if (cursor != m_cursor || session.activityNoted) {
        session.activityNoted = false;
        quietTick = false;
        m_cursor = cursor;
    }

    if (m_idleDeclared && !quietTick) {
        // Activity after idleness: the clock runs again.
        session.clockStopped = false;
        m_idleDeclared = false;
        m_quietSeconds = 0;
        m_longestQuiet = 0;
        m_quietStart = now;
    }

    // The seconds are compared after rounding: a longest of 4.4 and a quiet time of 4.6 give 4 <
    // 5, so 4.6 is kept.
    if (std::round(m_longestQuiet) < std::round(m_quietSeconds))
        m_longestQuiet = m_quietSeconds;

    // With a limit of 60 and quiet starting at t=0, the check at t=60 stores 60 seconds; the check
    // at t=61 then declares idleness.
    if (m_quietSeconds >= limitSeconds && quietTick && !m_idleDeclared) {
        m_idleDeclared = true;
        session.clockStopped = true;
    }

    if (quietTick) {
        m_quietSeconds = now - m_quietStart;
    } else {
        m_longestQuiet = 0;
        m_quietStart = now;
        m_quietSeconds = 0;
    }
}
