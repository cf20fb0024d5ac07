#pragma once

#include "study/testing/ChoiceCover.h"
#include "study/testing/ui/TestWindow.h"

#include <memory>

namespace Ui {
class frmTest;
}
class QPushButton;
class QTimer;

// The window of the multiple-choice and hear-word tests: the asked word, a board of 20 choice
// boxes (10 in a phrase category), the verdict, the answer line and the details panel. Every
// action of the learner goes to the test engine. The show-choices option (setting ShowChoices)
// can cover the board until the learner presses Show Choices or a countdown ends.
class frmTest : public TestWindow
{
    Q_OBJECT

public:
    frmTest(Session &session, DialogService &dialogs, QWidget *mainWindow,
            std::unique_ptr<TestPauses> pauses = {});
    ~frmTest() override;

    static frmTest *open(Session &session, DialogService &dialogs, QWidget *mainWindow,
                         std::unique_ptr<TestPauses> pauses = {});

    const ChoiceCover &cover() const { return m_cover; }

    // The handlers of the window's own controls.
    void start() override;
    void next() override;
    void choiceClicked(int index);
    void showAnswer() override;
    void showChoicesNow();
    void choicesTick();
    // Between rounds Repeat starts the next round.
    void repeat() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool endTest() override;
    void answerForRemoval() override;
    // Only a clicked box counts, not Show Answer.
    bool answerGiven() const override;
    void stopTimers() override;

private:
    // The focus for a new word: the first choice box, or Show Choices Now while the board is
    // covered.
    void focusBoard();
    void load();
    void laidOut();
    void applyChoiceMode();
    void showCover(bool covered);
    QPushButton *box(int index) const;

    std::unique_ptr<Ui::frmTest> ui;
    ChoiceCover m_cover;
    QTimer *m_tmrChoices;
    QTimer *m_tmrClickStop;
    bool m_boardAnswered = false;
    bool m_layoutQueued = false;
    bool m_inLayout = false; // laidOut() is under way (the first-test tip may be up)
};
