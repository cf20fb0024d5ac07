#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QDialog;

// Acts on the modal windows that open while it lives: each is handed to `action`, which works
// it through its controls and returns true, or returns false for a window it does not expect,
// which is then closed.
class ModalActions : public QObject
{
    Q_OBJECT

public:
    explicit ModalActions(std::function<bool(QDialog *)> action);

private:
    void check();

    std::function<bool(QDialog *)> m_action;
    QTimer m_timer;
    bool m_busy = false;
};
