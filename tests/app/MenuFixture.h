#pragma once

#include "app/FrmMenu.h"
#include "app/MenuWindows.h"
#include "core/session/ScriptedDialogs.h"
#include "core/ui/UiSession.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

// Every window of the registry, in the menu's order; the language manager last, since leaving it
// ends the program. Those without an opener in a version are left out by the tests that walk them.
inline constexpr MenuWindow EveryMenuWindow[] = {
    MenuWindow::ChoiceTest,  MenuWindow::TypeAnswerTest, MenuWindow::ManageWords,
    MenuWindow::Practice,    MenuWindow::CreateMp3,      MenuWindow::Print,
    MenuWindow::Compare,     MenuWindow::ImportWords,    MenuWindow::RestorePoints,
    MenuWindow::ResetBanked, MenuWindow::Consolidate,    MenuWindow::MicrophoneTest,
    MenuWindow::Options,     MenuWindow::Find,           MenuWindow::Drills,
    MenuWindow::Diagnostics, MenuWindow::UpdateCheck,    MenuWindow::LanguageManager,
};

// Closes every modal window that opens while it lives and notes the class of each, so that a
// test of the main window never waits on a window it did not expect.
class ModalCloser : public QObject
{
    Q_OBJECT

public:
    ModalCloser();
    QStringList closed;

private:
    void check();
    QTimer m_timer;
};

// A learner of Spanish with an English interface: the data folder with its 18 category tables,
// the master tables of the language module, settings that keep the start-up windows (tips,
// timekeeping set-up, sound card warning, update check) out of the way unless a test asks for
// them, scripted dialogs and machine facts the test sets.
struct MenuFixture
{
    MenuFixture();
    ~MenuFixture();

    // Writes the table of category `index` (1 … 18) with `words` words, the first `banked` of
    // them banked: "p<index>-<n>" / "s<index>-<n>", AudioNo n.
    void writeCategory(int index, int words, int banked = 0);
    void writeAllCategories(int words, int banked = 0);
    QString tablePath(int index) const;
    // The primary texts of a category table in record order.
    QStringList primaries(int index) const;
    void writeMaster(int index, int words);

    // A main window over the fixture; `windows` are the openers it starts with.
    FrmMenu &open(MenuWindows windows = {});
    // Shows the window and waits until it is laid out and active.
    FrmMenu &show(MenuWindows windows = {});
    void reactivate();
    // The main window's control of that name.
    template<typename T> T *control(const QString &name) const
    {
        return menu->findChild<T *>(name);
    }
    QString cell(int row, int column) const;
    bool tickShown(int row) const;
    void clickCategory(int index); // 0-based button index

    UiSession ui;
    Session &session;
    ScriptedDialogs dialogs;
    bool soundOutput = true;
    QStringList chineseFonts;
    bool networkUp = true;
    QDate today { 2024, 3, 21 };
    QList<int> endedWith;
    std::unique_ptr<FrmMenu> menu;
    std::unique_ptr<ModalCloser> closer;
};
