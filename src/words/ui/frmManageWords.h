#pragma once

#include "audio/ui/clsVolume.h"
#include "core/util/FreeSpaceCheck.h"
#include "words/CategoryLayout.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

namespace Ui {
class frmManageWords;
}
class DialogService;
class LevelSliders;
class QLineEdit;
class QTimer;
class Recorder;
class StudyClock;
class WordGridModel;
struct Session;

// The word management window: the learner picks a category, browses and filters its words,
// edits them, adds words of his own, records their pronunciation on either side, plays a word's
// audio, deletes words or the whole category and views a word's picture. Three sliders set the
// mixer levels. The study clock tmrTK counts while the window is open.
//
// Browsing -> editing (a row clicked) or adding (Add) -> browsing (Save or Abort); recording is a
// sub-state of editing or adding that only Stop ends. While an existing word has changes
// pending, or while a recording runs, the word grid is disabled. The hot list can be browsed,
// played, deleted and emptied, not edited.
//
// The window is not modal. Closing it stores the chosen category, asks the main window to
// recount when words were added or deleted (session.menuRefreshNeeded) and shows the main window
// again.
class frmManageWords : public QMainWindow
{
    Q_OBJECT

public:
    struct Services
    {
        // Shows the main window again when this window closes.
        std::function<void()> showMainWindow;
        // Windows of the category operations, run modally; an entry without one is disabled.
        std::function<void()> renameCategory;
        std::function<void()> renameAllCategories;
        // The delete-all-words window; it sets session.pendingAction "gotomenu" when this window
        // is to close as well.
        std::function<void()> deleteAllWords;
        // Whether the machine has a sound output device; the shared player's answer when empty.
        std::function<bool()> soundOutputPresent;
        // The free bytes of a disk, for the check before recording.
        FileUtils::DiskQuery freeSpace = FileUtils::freeBytes;
        // The mixer behind the level sliders.
        clsVolume::Options mixer;
    };

    frmManageWords(Session &session, DialogService &dialogs, Services services,
                   QWidget *parent = nullptr);
    ~frmManageWords() override;

    // Opens the window maximised for the main window `mainWindow`, which is shown again when
    // this window closes; the window deletes itself when closed.
    static frmManageWords *openFor(Session &session, DialogService &dialogs, QWidget *mainWindow);

    // The state a window test reads.
    int wordCount() const { return m_wordCount; }
    int audioNumber() const { return m_audioNumber; }
    bool adding() const { return m_adding; }
    bool changesPending() const { return m_changesPending; }
    bool wordsChanged() const { return m_wordsChanged; }
    bool filterActive() const { return m_filterActive; }
    QLineEdit *textTarget() const { return m_textTarget; }
    QString primaryAudioPath() const { return m_primaryAudioPath; }
    QString secondaryAudioPath() const { return m_secondaryAudioPath; }
    StudyClock *studyClock() const { return m_clock; }
    QTimer *blinkTimer() const { return m_blink; }
    bool isRecording() const;

    // Selects the word of grid row `row` (0-based, as the table widget counts), as a click on it.
    void selectRow(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Opening and the category.
    void setCaptions();
    void loadSpecialCharacters();
    void fillCategoryBox();
    void categoryChosen(int index);
    bool loadGrid();
    void showEmptyGrid();
    void setGridRow(int row, const QStringList &values);
    QStringList gridRow(int row) const;
    void sortGrid();
    // Puts the grid into the view: it shows rows of the standard height from the top.
    void showGrid();
    void adjustRowHeights();
    void setHeadings();
    void showWordCount();
    bool isHotList() const;
    const CategoryLayout::Category *category() const;

    // Filter.
    void filter();
    void showAll();
    void findOptionChosen(int option);

    // Words.
    void gridClicked(int row);
    void entryEdited(QLineEdit *box);
    void addWord();
    void save();
    void abort();
    void clearEntry();
    void deleteWord();
    void deleteAll();
    void viewImage();
    void specialCharacter(int index);
    void showDetail(const QStringList &row);
    void setDetail(int row, const QString &value);
    void clearDetail();
    // Shows which sides of the chosen word the synthetic voice speaks.
    void showSpokenSides(bool primary, bool secondary);
    void setEntryBoxesEnabled(bool enabled);
    void setSpecialCharactersEnabled(bool enabled);
    void setDeleteAllShown();
    QString entryText(int box) const;
    // The most characters the learner may type into entry box `box`.
    int entryLimit(int box) const;
    // Keeps a changed entry box within its limit in characters, cutting what was inserted.
    void limitEntry(int box);

    // Recording, playing and the level sliders.
    void setUpSound();
    void setRecordingEnabled(bool enabled);
    void record();
    void stopRecording();
    void blink();
    void play(int side);
    void endRecordingControls();
    void restoreBeforeRecording();
    // The files that recordings of the current entry replaced: deleted once the entry is saved,
    // put back when it is dropped.
    void discardEarlierRecordings();
    void restoreEarlierRecordings();
    void chooseSide(int side);

    // Menus and closing.
    void runCategoryWindow(const std::function<void()> &window);
    void deleteAllCategories();
    void testMicrophone();
    void message(const QString &text);
    bool ask(const QString &text);
    void reportTableError(const QString &text);

    std::unique_ptr<Ui::frmManageWords> ui;
    Session &m_session;
    DialogService &m_dialogs;
    Services m_services;
    QList<QLineEdit *> m_entries;
    StudyClock *m_clock = nullptr;
    WordGridModel *m_grid = nullptr;
    QTimer *m_blink = nullptr;
    std::unique_ptr<Recorder> m_recorder;
    std::unique_ptr<clsVolume> m_volume;
    LevelSliders *m_sliders = nullptr;
    bool m_soundDevice = false;
    bool m_opened = false;
    bool m_closing = false;
    bool m_filling = false;
    int m_entryLength = 27;
    // Each entry box's limit in characters, and its text before the latest change.
    QList<int> m_entryLimits;
    QStringList m_entryTexts;
    bool m_limiting = false;

    // Window state.
    int m_categoryIndex = 0;
    QString m_tag;
    int m_wordCount = 0;
    int m_selectedRow = -1;
    int m_recordNumber = 0;
    int m_audioNumber = 0;
    bool m_adding = false;
    bool m_changesPending = false;
    bool m_newPrimaryRecording = false;
    bool m_newSecondaryRecording = false;
    QString m_primaryAudioPath;
    QString m_secondaryAudioPath;
    bool m_recordingAllowed = false;
    bool m_wordsChanged = false;
    bool m_filterActive = false;
    QLineEdit *m_textTarget = nullptr;
    bool m_specialCharacters = false;

    // What a recording changes, kept so that a recording that fails leaves the word as it was.
    struct BeforeRecording
    {
        bool changesPending = false;
        bool newRecording = false;
        QString audioPath;
        QString detail;
        QString previousFile; // the side's earlier file, kept aside once a new one is saved
        bool gridEnabled = true;
        bool addEnabled = false;
        bool abortEnabled = false;
        bool saveEnabled = false;
        bool play0Enabled = false;
        bool play1Enabled = false;
        bool entryTypeShown = false;
    };
    BeforeRecording m_before;
    int m_recordingSide = 0;
    // Each file recorded into for the current entry, with the name the file it replaced is kept
    // under until the entry is saved or dropped (empty when there was none).
    QList<QPair<QString, QString>> m_earlierRecordings;
};
