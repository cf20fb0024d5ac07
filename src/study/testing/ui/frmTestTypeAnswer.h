#pragma once

#include "study/testing/ui/TestWindow.h"

#include <memory>

namespace Ui {
class frmTestTypeAnswer;
}
class QPushButton;

// The window of the type-the-answer test: the asked word is shown and the learner types its
// translation into txtTypeAnswer. A panel of special-character buttons helps with letters the
// keyboard lacks (languages with accents), and a warning about the keyboard is shown once for
// languages written in another script. Every action goes to the test engine.
class frmTestTypeAnswer : public TestWindow
{
    Q_OBJECT

public:
    frmTestTypeAnswer(Session &session, DialogService &dialogs, QWidget *mainWindow,
                      std::unique_ptr<TestPauses> pauses = {});
    ~frmTestTypeAnswer() override;

    static frmTestTypeAnswer *open(Session &session, DialogService &dialogs, QWidget *mainWindow,
                                   std::unique_ptr<TestPauses> pauses = {});

    void start() override;
    void enter();
    void showAnswer() override;
    void next() override;
    void specialCharacter(int index);

protected:
    bool event(QEvent *event) override;
    bool endTest() override;
    void answerForRemoval() override;

private:
    void applyTexts();
    void loadSpecialCharacters();
    void keyboardWarning();
    void activated();
    QPushButton *specialButton(int index) const;

    std::unique_ptr<Ui::frmTestTypeAnswer> ui;
    bool m_loadFailed = false;
};
