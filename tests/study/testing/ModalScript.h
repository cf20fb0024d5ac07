#pragma once

#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;

// Answers the modal windows of a test as they open: the test message window (Yes, No or OK)
// and the removal confirmation (Continue or Cancel) from a script, every other modal window by
// closing it. Notes what each showed.
class ModalScript : public QObject
{
    Q_OBJECT

public:
    ModalScript();

    // "yes", "no" or "close" (Escape) for the test message window's questions (No when none is
    // left; OK alone is pressed without a script); "continue" or "cancel" for the removal
    // confirmation.
    QQueue<QString> answers;
    QStringList messages; // the texts of the test message window
    QStringList removalTitles; // the first language title of each removal confirmation
    QStringList others; // class names of the other modal windows closed
    // Runs while such another window is up, just before it is closed.
    std::function<void(QDialog *)> whileOtherIsUp;

private:
    void check();
    QTimer m_timer;
};
