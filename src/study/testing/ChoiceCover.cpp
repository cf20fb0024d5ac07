/*
 * Keeps whether the choice board is covered, the countdown and the text for lblMode. apply is
 * called as each word is shown, tick once a second, and uncover when the learner opens the board
 * early. The countdown is reset whenever it ends.
 */
#include "study/testing/ChoiceCover.h"

// A time of zero or less becomes 3 seconds. The first label is computed from the adjusted time.
ChoiceCover::ChoiceCover(int showChoicesTime)
    : m_showChoicesTime(showChoicesTime > 0 ? showChoicesTime : 3)
    , m_countdown(m_showChoicesTime)
    , m_label(countdownText(m_showChoicesTime))
{ }

int ChoiceCover::modeOf(const QString &setting)
{
    // Text that is not a number, such as "x", gives 0 and so Visible.
    const int mode = setting.trimmed().toInt();
    return mode == OnButton || mode == Countdown ? mode : Visible;
}

QString ChoiceCover::countdownText(int seconds)
{
    return seconds == 1 ? QStringLiteral("Show choices after 1 second")
                        : QStringLiteral("Show choices after %1 seconds").arg(seconds);
}

void ChoiceCover::apply(int mode)
{
    m_timerRunning = false;
    switch (mode) {
    case OnButton:
        m_covered = true;
        m_label = buttonText();
        break;
    case Countdown:
        m_covered = true;
        m_timerRunning = true;
        m_countdown = m_showChoicesTime;
        m_label = countdownText(m_showChoicesTime);
        break;
    default:
        m_covered = false;
        break;
    }
}

bool ChoiceCover::tick()
{
    if (!m_timerRunning)
        return false;
    // With 3 seconds, the first three ticks show 3, 2 and 1 and the fourth opens the board. That
    // fourth tick then resets the countdown and label for the next word.
    if (m_countdown > 0) {
        m_label = countdownText(m_countdown);
        --m_countdown;
        return false;
    }
    m_covered = false;
    m_timerRunning = false;
    m_countdown = m_showChoicesTime;
    m_label = countdownText(m_showChoicesTime);
    return true;
}

void ChoiceCover::uncover()
{
    m_covered = false;
    m_timerRunning = false;
}
