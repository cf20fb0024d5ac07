#pragma once

#include "words/PrintSettings.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace Ui {
class frmPrint;
}
class CountingModel;
class DialogService;
class PrintListModel;
struct Session;

// Print Words: the learner picks a category, how many of its words, a font size and the paper,
// sees the list in the grid (sortable by either column) and prints it from the print preview.
// Banked words are left out unless the pair's printing settings include them. The category,
// font size and paper are kept under pairSection\printing.
//
// Not modal: it hides the main window while open and shows it again when it closes.
class frmPrint : public QMainWindow
{
    Q_OBJECT

public:
    frmPrint(Session &session, DialogService &dialogs, QWidget *mainWindow = nullptr);
    ~frmPrint() override;

    // Shows the window for the main window `mainWindow`; the window deletes itself when closed.
    static frmPrint *open(Session &session, DialogService &dialogs, QWidget *mainWindow);

    // The word rows of the grid as shown (primary, secondary), and the eligible words' count.
    QList<QStringList> gridRows() const;
    int eligibleCount() const { return int(m_words.size()); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setCaptions();
    void setHeadings();
    void categoryChosen(int position);
    void showWords(int count);
    void fillWordsWanted();
    void wordsWantedChosen(int index);
    void allWordsTicked(bool on);
    void fontChosen(int index);
    void headingClicked(int column);
    void print();
    QString learningCaption() const;

    std::unique_ptr<Ui::frmPrint> ui;
    Session &m_session;
    DialogService &m_dialogs;
    QPointer<QWidget> m_mainWindow;
    PrintSettings m_settings;
    QList<QStringList> m_words; // the eligible words of the chosen category
    PrintListModel *m_grid = nullptr;
    CountingModel *m_wanted = nullptr;
    int m_position = -1; // of the category shown
    int m_sortColumn = -1;
    bool m_sortAscending = false;
    bool m_filling = false;
};
