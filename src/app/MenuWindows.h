#pragma once

#include <functional>
#include <map>

class FrmMenu;

// The windows the main window opens, each by the action that opens it.
enum class MenuWindow {
    ChoiceTest, // multiple choice and hear word
    TypeAnswerTest,
    ManageWords,
    Practice,
    CreateMp3,
    Print,
    Compare,
    ImportWords,
    RestorePoints,
    ResetBanked, // also its shuffle mode (session.pendingAction "shuffle")
    Consolidate,
    MicrophoneTest,
    LanguageManager,
    Options,
    Find,
    Drills,
    Diagnostics,
    UpdateCheck, // session.openedFrom "autoupdate" (loaded unseen) or "askforupdate" (modal)
};

// How the main window reaches the windows it opens. Each opener opens its window the way the
// window is used: a modal window runs and returns when it closes; any other window is shown and
// the opener returns at once. The main window does what it has to around the call (hand-over
// fields of the session before, hiding itself after); a window that hides the main window shows
// it again when it closes (FrmMenu::show()).
//
// A window without an opener is not available: its buttons and menu entries are shown disabled.
//
//     MenuWindows windows;
//     windows.set(MenuWindow::Practice, [&](FrmMenu &menu) {
//         frmPractice::open(session, dialogs, &menu); // shows the menu again on close
//     });
class MenuWindows
{
public:
    using Opener = std::function<void(FrmMenu &menu)>;

    // Sets or, with an empty opener, removes the opener of a window.
    void set(MenuWindow window, Opener opener)
    {
        if (opener)
            m_openers[window] = std::move(opener);
        else
            m_openers.erase(window);
    }
    bool has(MenuWindow window) const { return m_openers.count(window) != 0; }
    // Opens the window; false when it has no opener.
    bool open(MenuWindow window, FrmMenu &menu) const
    {
        const auto it = m_openers.find(window);
        if (it == m_openers.end())
            return false;
        // A copy, so that an opener may replace the registry's entries while it runs.
        const Opener opener = it->second;
        opener(menu);
        return true;
    }

private:
    std::map<MenuWindow, Opener> m_openers;
};
