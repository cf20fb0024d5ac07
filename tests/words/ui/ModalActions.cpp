#include "words/ui/ModalActions.h"

#include <QApplication>
#include <QDialog>

ModalActions::ModalActions(std::function<bool(QDialog *)> action)
    : m_action(std::move(action))
{
    connect(&m_timer, &QTimer::timeout, this, &ModalActions::check);
    m_timer.start(10);
}

void ModalActions::check()
{
    // An action may open windows of its own; they wait until it is done.
    if (m_busy)
        return;
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return;
    m_busy = true;
    if (!m_action(dialog) && dialog->isVisible())
        dialog->done(QDialog::Rejected);
    m_busy = false;
}
