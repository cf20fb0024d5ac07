#pragma once

#include "app/MainWindowLogic.h"
#include "app/MenuWindows.h"

#include <QDate>
#include <QList>
#include <QMainWindow>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

namespace Ui {
class FrmMenu;
}
class DialogService;
class QAction;
class QPushButton;
class TimeKeeperPanel;
struct Session;

// The main window, the hub of the program: the eighteen category buttons with the grid of their
// word counts (FlxSubjects), the banked meter (bar1), the test summary with the timekeeping panel,
// the buttons and the menu that open every other window. A click on a category starts a test in
// the current test type. Closing the window saves the test type and ends the program.
//
// The window goes through the steps the program has always had: before it is first shown it
// starts (title, menu state, chosen category) and loads (timekeeping, sound card, cats.dbf, test
// type, counts); right after it is shown it is laid out once (captions, tips, the automatic
// update check, summary labels); each time it becomes active it reloads the captions, recounts
// when session.menuRefreshNeeded is set and, after a test, shuffles the tested category when
// AutoShuffle is on. Saving and closing clears the laid-out state, so the next show starts and
// loads again with the session as it is then.
//
// The windows it opens come from a MenuWindows registry; an action whose window has no opener
// stays visible but disabled.
class FrmMenu : public QMainWindow
{
    Q_OBJECT

public:
    // What the window asks of the machine; tests replace the parts they need.
    struct Services
    {
        std::function<bool()> soundOutputPresent;
        // Font families able to show the learning language's Chinese script.
        std::function<QStringList(const Session &)> chineseFontFamilies;
        std::function<bool()> networkUp;
        std::function<QDate()> today;
        // Ends the program with an exit code once every window is closed.
        std::function<void(int exitCode)> endProgram;

        static Services system();
    };

    FrmMenu(Session &session, DialogService &dialogs, MenuWindows windows,
            Services services = Services::system(), QWidget *parent = nullptr);
    ~FrmMenu() override;

    // Sets (or, with an empty opener, removes) the opener of a window and enables its actions.
    void setWindowOpener(MenuWindow window, MenuWindows::Opener opener);
    const MenuWindows &windows() const { return m_windows; }

    // The chosen category, 1-based; 0 when none is chosen yet.
    int chosenCategory() const { return m_chosenCategory; }
    // The column of the choices for the test being started: 3 for "hearword", else 4.
    int choiceColumn() const { return m_choiceColumn; }
    // Whether the first layout of this opening has run.
    bool laidOut() const { return m_laidOut; }
    TimeKeeperPanel *timeKeeperPanel() const { return m_timeKeeper; }
    // The summary's shuffle label: "On" or "Off".
    void showAutoShuffle(bool on);
    // The summary's language label, from the session's pair and its direction.
    void showLanguagePair();

    // Saves TestType and closes this window and every other window; with `endProgram` the
    // program then ends.
    void saveAndClose(bool endProgram = true);

    void setVisible(bool visible) override;

signals:
    // The first layout of an opening is done: the window is shown with its counts.
    void layoutDone();

public slots:
    // A category button: chooses the category and starts a test.
    void categoryClicked(int index);
    // A click on the grid: starts a test of the chosen category when the first column is
    // clicked.
    void gridClicked(int row, int column);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The category buttons' keys: the arrow keys move between them, Enter starts a test.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The steps of the window's life.
    void windowStart();
    void nameTheSymbolButtons();
    void load();
    void firstLayout();
    void activated();

    void placeCategoryButtons();
    void formatGrid();
    void fillTableNames();
    void loadCaptions();
    void countWords();
    void setTicks();
    void setButtonCaptions();
    void chineseFontCheck();
    void automaticUpdateCheck();
    void autoShuffle();

    void startTest(int column);
    void setTestType(const QString &testType);
    void updateTestTypeMarks();
    void updateAvailability();
    void updateCheckForUpdatesEntry();

    // Opens a window of the registry, handing over as the main window does for it.
    enum class Opening { Modal, Hide, Stay };
    bool openWindow(MenuWindow window, Opening opening);
    void compare();
    void checkForUpdates();
    void languageManager();
    void resetBanked();
    void shuffleWords();
    void reinitialise();

    // The message window with OK alone; session.dialogAnswer is cleared afterwards.
    void message(const QString &text);
    // Reports a table that cannot be read, once per distinct text while the window is open.
    void reportOnce(const QString &text);
    // The program ends after a fatal error, without saving.
    void endProgram(int exitCode);
    void closeOtherWindows();

    QPushButton *categoryButton(int index) const;
    QString categoryTag(int index) const; // 0-based button index
    int twips(int value) const;

    std::unique_ptr<Ui::FrmMenu> ui;
    Session &m_session;
    DialogService &m_dialogs;
    MenuWindows m_windows;
    Services m_services;
    TimeKeeperPanel *m_timeKeeper = nullptr;

    QList<QPushButton *> m_categoryButtons; // cmdCategory_0 … cmdCategory_17
    QList<MainWindowLogic::Counts> m_counts; // the 18 categories in button order
    QStringList m_countErrors; // the read error of each table, "" when it was read
    QSet<QString> m_reported;
    int m_chosenCategory = 0;
    int m_choiceColumn = 4;
    bool m_updateChecksOn = true;
    bool m_counted = false; // the grid holds counts

    bool m_started = false; // window start and load ran for this opening
    bool m_laidOut = false;
    bool m_layoutQueued = false;
    bool m_activating = false;
    bool m_closing = false;
    bool m_ending = false;
};
