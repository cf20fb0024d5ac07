#pragma once

#include "study/testing/TestEngine.h"
#include "study/testing/TestPauses.h"
#include "study/testing/ui/TestWindowView.h"

#include <QMainWindow>

#include <memory>

class DialogService;
class StudyClock;
struct Session;

// What the test windows have in common: the study clock, the view of the window's controls for
// the test engine and the engine itself; the controls every test window has (Start Test, Next
// Word, Show Answer, Repeat, Hot List, Remove Word, Close, File > Close and the menus of
// TestMenus); Enter pressing the default button; and the way the window closes. The Close
// button, File > Close and the close box all ask the engine to end the test, and only the engine
// unloads the window.
//
// A window sets up its controls (setupUi), then calls setUpTest() and, once its own controls are
// set, finishSetUp(). It returns to `mainWindow` when the test ends or is closed, and deletes
// itself.
class TestWindow : public QMainWindow
{
    Q_OBJECT

public:
    ~TestWindow() override;

    TestEngine &engine() { return *m_engine; }
    StudyClock *clock() const { return m_clock; }

    // The handlers of the controls every test window has.
    virtual void start() = 0;
    virtual void next() = 0;
    virtual void showAnswer() = 0;
    // Plays the asked word again, or says that it has no audio.
    virtual void repeat();
    void hotlist();
    void removeWord();
    void closeClicked();
    // File > Close closes the test as the Close button does.
    void menuClose();

protected:
    // How the removal window titles the two languages: "English" or "English:".
    enum class RemovalTitles { Plain, WithColons };

    TestWindow(Session &session, DialogService &dialogs, std::unique_ptr<TestPauses> pauses,
               RemovalTitles removalTitles);

    // Opens a test window over the main window, as the main window's category click does.
    template<typename Window>
    static Window *openMaximized(Session &session, DialogService &dialogs, QWidget *mainWindow,
                                 std::unique_ptr<TestPauses> pauses)
    {
        // The window deletes itself on close.
        auto *window = new Window(session, dialogs, mainWindow, std::move(pauses));
        window->showMaximized();
        return window;
    }

    // Once the controls exist: the clock (shown stopped in lblClockStopped), the view and the
    // engine, and the shared buttons and menus connected.
    void setUpTest(QWidget *mainWindow);
    // The last step of setting up: what belongs to an answered word is hidden, the buttons of a
    // word wait for Start Test, the default button, and the fonts follow the special font rules.
    void finishSetUp();
    // Reads the setting Enabled (userName\General\Sounds) into session.soundsEnabled and checks
    // its menu entry; the main window refreshes its menus on return.
    void loadSoundsState();
    // Whether the asked word still waits for an answer; if so, the learner's activity is noted.
    bool acceptsAnswer();
    // The right answer stands as the learner's answer to the asked word.
    void checkShownAnswer();
    // Has the engine check run().givenAnswer. The engine may wait after a feedback sound, and a
    // close that arrives meanwhile is handled once the answer is done.
    void checkAnswer();
    // Whether the engine marked the asked word as one without audio.
    bool wordHasNoAudio() const;
    bool isUnloading() const { return m_unloading; }
    // Closes the window for good: the engine's unloadWindow(), or nothing to test.
    void unload();

    Session &session() const { return m_session; }
    DialogService &dialogs() const { return m_dialogs; }
    TestWindowView &view() const { return *m_view; }

    // Asks the engine to end the test, with what the window saves on the way; false when the
    // learner stays in the test.
    virtual bool endTest() = 0;
    // Answers the asked word for its removal (the engine is in remove mode).
    virtual void answerForRemoval() = 0;
    // Whether the learner has answered the asked word: Hot List then hands the focus to Next Word,
    // else to Show Answer.
    virtual bool answerGiven() const;
    // Stops the window's own timers when it unloads.
    virtual void stopTimers() { }

    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Session &m_session;
    DialogService &m_dialogs;
    const RemovalTitles m_removalTitles;
    StudyClock *m_clock = nullptr;
    std::unique_ptr<TestPauses> m_pauses;
    std::unique_ptr<TestWindowView> m_view;
    std::unique_ptr<TestEngine> m_engine;
    bool m_closing = false;
    bool m_unloading = false;
    int m_answering = 0; // checkAnswer() calls under way
    bool m_closeAfterAnswer = false;
};
