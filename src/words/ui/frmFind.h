#pragma once

#include "words/Notepad.h"
#include "words/WordFinder.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class frmFind;
}
class DialogService;
class FindResultsModel;
struct Session;

// Find: looks a word or part of a word up in every category at once, in either language, shows
// its translation, category and picture, plays the translation, and keeps a notepad of words
// with the learner's notes that lasts from one run to the next (np.dbf). The notepad can be
// printed, exported as CSV or .xlsx and copied to the clipboard. Searching and the notepad's
// rules live in WordFinder and Notepad; the window shows and asks.
//
// Modal, opened maximised from the main window; closing it saves the notepad.
class frmFind : public QDialog
{
    Q_OBJECT

public:
    frmFind(Session &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~frmFind() override;

    // Runs the window modally and maximised over the main window.
    static void open(Session &session, DialogService &dialogs, QWidget *mainWindow);

    // The state a window test reads.
    int matchCount() const { return m_matchCount; }
    const Notepad &notepad() const { return m_notepad; }
    const FindResultsModel &results() const { return *m_results; }
    QString currentAudioPath() const { return m_audioPath; }
    WordFinder::Side side() const { return m_side; }

    // Selects result row `row` (0-based), as a click on it.
    void selectResult(int row);
    // Selects notepad row `row` (0-based), as a click on its word.
    void selectNotepadRow(int row);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setCaptions();
    void loadSpecialCharacters();
    void keyboardWarning();
    void chooseSide(WordFinder::Side side);
    void search(bool viewAll);
    void clearResults();
    void resultClicked(const QModelIndex &index);
    void play();
    void copyToClipboard();
    void copyToNotepad();

    // The notepad.
    void loadNotepad();
    void showNotepad();
    void noteEdited(int row, int column);
    void notepadClicked();
    void removeNotepadWord();
    void clearNotepad();
    void printNotepad();
    void exportNotepad();
    void copyNotepad();
    void enableNotepadButtons();
    int selectedNotepadRow() const;

    QString learningCaption() const;

    std::unique_ptr<Ui::frmFind> ui;
    Session &m_session;
    DialogService &m_dialogs;
    FindResultsModel *m_results;
    Notepad m_notepad;
    QStringList m_categoryNames;
    WordFinder::Side m_side = WordFinder::Side::Primary;
    int m_matchCount = 0;
    int m_selected = -1;
    QString m_audioPath;
    bool m_opened = false;
    bool m_showingNotepad = false;
};
