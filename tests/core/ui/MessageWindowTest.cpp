/*
 * Tests the modal message window and message box that QtDialogs opens. Each test queues a
 * zero-delay timer callback before making the blocking call. The callback therefore runs inside
 * the dialog's own event loop: it finds the visible window, records what it shows and then answers
 * it. For the message window, the Session flags messageOkOnly and dialogAnswer carry the button
 * set in and the answer back out. A separate test builds the window directly to check how the
 * message label is aligned for each interface language.
 */
#include "core/ui/QtDialogs.h"
#include "core/ui/UiSession.h"
#include "core/ui/frmMessageBox.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What the timer callback saw on screen; found stays false when no frmMessageBox was visible, so
// tests assert it before trusting the other fields.
struct Seen
{
    bool found = false;
    bool modal = false;
    QString title;
    QString message;
    QStringList buttons; // the visible ones
};

// Shows the message window through the real dialog service and lets `act` answer it.
bool runMessageWindow(Session &session, const QString &text, Seen &seen,
                      const std::function<void(frmMessageBox *)> &act)
{
    // A zero-delay timer fires only once an event loop runs, which first happens inside
    // messageWindow's modal wait, so the callback meets the window already shown; the by-reference
    // captures stay valid because this function blocks until the dialog ends.
    QTimer::singleShot(0, [&] {
        frmMessageBox *window = visibleWindow<frmMessageBox>();
        // With no message window up, closing whatever modal widget is open lets the blocking call
        // return, so the test fails on seen.found instead of hanging.
        if (!window) {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        seen.found = true;
        seen.modal = window->isModal();
        seen.title = window->windowTitle();
        seen.message = window->findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
        // Buttons are checked in the fixed order Yes, No, Ok and only visible ones are kept, so
        // expected lists must use that same order.
        for (const char *name : { "cmdYes", "cmdNo", "cmdOk" })
            if (window->findChild<QPushButton *>(QLatin1String(name))->isVisible())
                seen.buttons << QLatin1String(name);
        // The answer comes last because clicking or closing ends the window and its widgets can no
        // longer be read.
        act(window);
    });
    QtDialogs dialogs;
    return dialogs.messageWindow(session, text);
}

void click(frmMessageBox *window, const QString &button)
{
    window->findChild<QPushButton *>(button)->click();
}

} // namespace

TEST(MessageWindowTest, EachButtonGivesItsAnswer)
{
    struct Case
    {
        bool okOnly;
        QString button;
        bool answer;
        QStringList visible;
    };
    const QList<Case> cases = {
        { false, QStringLiteral("cmdYes"), true, { "cmdYes", "cmdNo" } },
        { false, QStringLiteral("cmdNo"), false, { "cmdYes", "cmdNo" } },
        { true, QStringLiteral("cmdOk"), true, { "cmdOk" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button.toStdString());
        UiSession ui;
        ui.session.messageOkOnly = c.okOnly;
        // dialogAnswer starts as the opposite of the expected answer, so the later check proves
        // the click wrote it rather than it being left over.
        ui.session.dialogAnswer = !c.answer;
        Seen seen;
        const bool answer = runMessageWindow(ui.session, QStringLiteral("Bank this word?"), seen,
                                             [&](frmMessageBox *w) { click(w, c.button); });
        ASSERT_TRUE(seen.found);
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(seen.title, QStringLiteral("Glossarion"));
        EXPECT_EQ(seen.message, QStringLiteral("Bank this word?"));
        EXPECT_EQ(seen.buttons, c.visible);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(ui.session.dialogAnswer, c.answer);
        // okOnly is expected back at false after every call, including the OK-only case where it
        // was set true.
        EXPECT_FALSE(ui.session.messageOkOnly);
    }
}

TEST(MessageWindowTest, ClosingAQuestionWithoutAButtonAnswersNo)
{
    UiSession ui;
    // Starting from true shows that closing without a button actively sets the answer to false.
    ui.session.dialogAnswer = true;
    Seen seen;
    const bool answer = runMessageWindow(ui.session, QStringLiteral("Delete?"), seen,
                                         [](frmMessageBox *w) { w->close(); });
    ASSERT_TRUE(seen.found);
    EXPECT_FALSE(answer);
    EXPECT_FALSE(ui.session.dialogAnswer);
}

TEST(MessageWindowTest, ArabicInterfaceRightAlignsTheMessage)
{
    for (const QString &language : { QStringLiteral("Arabic"), QStringLiteral("English") }) {
        UiSession ui(language);
        frmMessageBox window(ui.session);
        window.setMessage(QStringLiteral("text"));
        const Qt::Alignment alignment
            = window.findChild<QLabel *>(QStringLiteral("lblMessage"))->alignment();
        // Only the AlignRight bit is compared, so other alignment flags on the label do not
        // matter.
        EXPECT_EQ(bool(alignment & Qt::AlignRight), language == QLatin1String("Arabic"))
            << language.toStdString();
    }
}

TEST(QtDialogsTest, MessageBoxReportsTheButtonPressed)
{
    struct Case
    {
        MessageButtons buttons;
        QMessageBox::StandardButton press; // NoButton: close the box
        DialogResult expected;
    };
    const QList<Case> cases = {
        { MessageButtons::YesNo, QMessageBox::Yes, DialogResult::Yes },
        { MessageButtons::YesNo, QMessageBox::No, DialogResult::No },
        { MessageButtons::YesNoCancel, QMessageBox::NoButton, DialogResult::Cancel },
        { MessageButtons::RetryCancel, QMessageBox::Retry, DialogResult::Retry },
        { MessageButtons::Ok, QMessageBox::Ok, DialogResult::Ok },
    };
    for (const Case &c : cases) {
        QString title;
        QTimer::singleShot(0, [&] {
            auto *box = visibleWindow<QMessageBox>();
            if (!box) {
                if (QWidget *modal = QApplication::activeModalWidget())
                    modal->close();
                return;
            }
            title = box->windowTitle();
            // NoButton stands for closing the box; reject() is what a close or Escape does, and
            // with YesNoCancel that must come back as Cancel.
            if (c.press == QMessageBox::NoButton)
                box->reject();
            else
                box->button(c.press)->click();
        });
        QtDialogs dialogs;
        EXPECT_EQ(dialogs.messageBox(QStringLiteral("Import"), QStringLiteral("Go on?"),
                                     MessageIcon::Question, c.buttons),
                  c.expected);
        // Recorded inside the callback to prove the first argument of messageBox becomes the box
        // title.
        EXPECT_EQ(title, QStringLiteral("Import"));
    }
}
