#pragma once

#include <QString>

// The show-choices option of the choice test window: the board can be covered while a word is
// asked, until the learner presses Show Choices (mode 1) or a countdown ends (mode 2). Mode 0
// shows the board at once.
class ChoiceCover
{
public:
    enum Mode { Visible = 0, OnButton = 1, Countdown = 2 };

    explicit ChoiceCover(int showChoicesTime = 3);

    // The ShowChoices setting ("0", "1", "2"); anything else counts as 0.
    static int modeOf(const QString &setting);
    static QString countdownText(int seconds);
    static QString buttonText() { return QStringLiteral("Show choices when button is pressed"); }

    int showChoicesTime() const { return m_showChoicesTime; }
    int countdown() const { return m_countdown; }
    bool covered() const { return m_covered; }
    bool timerRunning() const { return m_timerRunning; }
    // The text of lblMode.
    const QString &label() const { return m_label; }

    // A word is shown: covers the board as `mode` says and starts the countdown in mode 2.
    void apply(int mode);
    // One second of the countdown; true when the board opened with it.
    bool tick();
    // Show Choices, Show Answer or an answer: the board opens at once.
    void uncover();

private:
    int m_showChoicesTime;
    int m_countdown;
    bool m_covered = false;
    bool m_timerRunning = false;
    QString m_label;
};
