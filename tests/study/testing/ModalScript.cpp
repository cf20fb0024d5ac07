/*
 * Polls every 10 ms for the active modal dialog and answers it. The test message window is
 * answered from the answers queue, and the removal confirmation with Continue or Cancel. Any other
 * dialog is noted by class name, handed to whileOtherIsUp, then rejected. The timer keeps firing
 * inside a dialog's own exec loop, which is what lets a test blocked on a dialog move on.
 */
#include "study/testing/ModalScript.h"

#include "study/testing/ui/frmMessageTest.h"
#include "study/testing/ui/frmRemoveConfirm.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

ModalScript::ModalScript()
{
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::check);
    m_timer.start(10);
}

void ModalScript::check()
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    // Nothing modal is up yet, or it is not shown yet: try again on the next tick.
    if (!dialog || !dialog->isVisible())
        return;
    auto press = [dialog](const char *name) {
        dialog->findChild<QPushButton *>(QString::fromLatin1(name))->click();
    };
    if (qobject_cast<frmMessageTest *>(dialog)) {
        messages << dialog->findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
        // A visible OK button marks an information message; it is pressed without taking an answer
        // from the queue.
        if (dialog->findChild<QPushButton *>(QStringLiteral("cmdOk"))->isVisible()) {
            press("cmdOk");
            return;
        }
        // An empty queue gives an empty answer, which falls through to No.
        const QString answer = answers.isEmpty() ? QString() : answers.dequeue();
        if (answer == QLatin1String("close"))
            dialog->reject(); // Escape or the close box
        else
            press(answer == QLatin1String("yes") ? "cmdYes" : "cmdNo");
    } else if (qobject_cast<frmRemoveConfirm *>(dialog)) {
        removalTitles << dialog->findChild<QLabel *>(QStringLiteral("lblTitlePrimary"))->text();
        // The && dequeues only when an answer is waiting. Anything but "continue", including no
        // answer at all, presses Cancel.
        press(!answers.isEmpty() && answers.dequeue() == QLatin1String("continue") ? "cmdContinue"
                                                                                   : "cmdCancel");
    } else {
        others << QString::fromLatin1(dialog->metaObject()->className());
        if (whileOtherIsUp)
            whileOtherIsUp(dialog);
        dialog->done(QDialog::Rejected);
    }
}
