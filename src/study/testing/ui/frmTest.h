#pragma once

#include "ChoiceCover.h"
#include "TestEngine.h"
#include "TestPauses.h"
#include "TestWindowView.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

namespace Ui {
class frmTest;
}
class DialogService;
class QPushButton;
class QTimer;
class StudyClock;
struct Session;

// The window of the multiple-choice and hear-word tests: the asked word, a board of 20 choice
// boxes (10 in a phrase category), the verdict, the answer line and the details panel. Every
// action of the learner goes to the test engine. The show-choices option (setting ShowChoices)
// can cover the board until the learner presses Show Choices or a countdown ends.
//
// The window returns to `mainWindow` when the test ends or is closed, and deletes itself.
class frmTest : public QMainWindow
{
    Q_OBJECT

public:
    frmTest(Session &session, DialogService &dialogs, QWidget *mainWindow,
            std::unique_ptr<TestPauses> pauses = {});
    ~frmTest() override;

    // Opens a test window over the main window, as the main window's category click does.
    static frmTest *open(Session &session, DialogService &dialogs, QWidget *mainWindow,
                         std::unique_ptr<TestPauses> pauses = {});

    TestEngine &engine() { return *m_engine; }
    const ChoiceCover &cover() const { return m_cover; }
    StudyClock *clock() const { return m_clock; }

    // The handlers of the window's controls.
    void start();
    void next();
    void choiceClicked(int index);
    void showAnswer();
    void showChoicesNow();
    void choicesTick();
    void repeat();
    void hotlist();
    void removeWord();
    void closeClicked();
    void menuClose();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void laidOut();
    void applyChoiceMode();
    void showCover(bool covered);
    void unload();
    QPushButton *box(int index) const;

    std::unique_ptr<Ui::frmTest> ui;
    Session &m_session;
    DialogService &m_dialogs;
    StudyClock *m_clock;
    std::unique_ptr<TestPauses> m_pauses;
    std::unique_ptr<TestWindowView> m_view;
    std::unique_ptr<TestEngine> m_engine;
    ChoiceCover m_cover;
    QTimer *m_tmrChoices;
    QTimer *m_tmrClickStop;
    bool m_closing = false;
    bool m_boardAnswered = false;
    bool m_layoutQueued = false;
    bool m_unloading = false;
};
