#pragma once

#include "TestEngine.h"
#include "TestPauses.h"
#include "TestWindowView.h"

#include <QMainWindow>

#include <memory>

namespace Ui {
class frmTestTypeAnswer;
}
class DialogService;
class QPushButton;
class StudyClock;
struct Session;

// The window of the type-the-answer test: the asked word is shown and the learner types its
// translation into txtTypeAnswer. A panel of special-character buttons helps with letters the
// keyboard lacks (languages with accents), and a warning about the keyboard is shown once for
// languages written in another script. Every action goes to the test engine.
//
// The window returns to `mainWindow` when the test ends or is closed, and deletes itself.
class frmTestTypeAnswer : public QMainWindow
{
    Q_OBJECT

public:
    frmTestTypeAnswer(Session &session, DialogService &dialogs, QWidget *mainWindow,
                      std::unique_ptr<TestPauses> pauses = {});
    ~frmTestTypeAnswer() override;

    static frmTestTypeAnswer *open(Session &session, DialogService &dialogs, QWidget *mainWindow,
                                   std::unique_ptr<TestPauses> pauses = {});

    TestEngine &engine() { return *m_engine; }
    StudyClock *clock() const { return m_clock; }

    void start();
    void enter();
    void showAnswer();
    void next();
    void specialCharacter(int index);
    void repeat();
    void hotlist();
    void removeWord();
    void closeClicked();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyTexts();
    void loadSpecialCharacters();
    void keyboardWarning();
    void activated();
    void unload();
    QPushButton *specialButton(int index) const;

    std::unique_ptr<Ui::frmTestTypeAnswer> ui;
    Session &m_session;
    DialogService &m_dialogs;
    StudyClock *m_clock;
    std::unique_ptr<TestPauses> m_pauses;
    std::unique_ptr<TestWindowView> m_view;
    std::unique_ptr<TestEngine> m_engine;
    bool m_closing = false;
    bool m_unloading = false;
    bool m_loadFailed = false;
};
