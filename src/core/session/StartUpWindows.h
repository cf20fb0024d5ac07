#pragma once

struct Session;

// The windows that start-up and the loading of a language hand over to. The program implements
// them with its real windows; tests implement them with fakes.
class StartUpWindows
{
public:
    virtual ~StartUpWindows() = default;

    // The machine has at least one sound output device.
    virtual bool soundOutputPresent() = 0;
    // Settles the recording device: finds the remembered one, or has one chosen.
    virtual void detectMicrophone(Session &session) = 0;
    // The first-run installation, shown modally; it sets session.dialogAnswer true when the
    // learner leaves it without installing.
    virtual void runFirstRunInstallation(Session &session) = 0;
    virtual void showLanguageManager(Session &session) = 0;
    // After "Please select the language …": the focus goes to the language list, dropped down.
    virtual void focusLanguageList(Session &session) = 0;
    virtual void closeLanguageManager(Session &session) = 0;
    virtual void showMainWindow(Session &session) = 0;
};
