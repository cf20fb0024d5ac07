#pragma once

#include "words/ImportList.h"
#include "words/ListReadTask.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

namespace Ui {
class frmImport;
}
class DialogService;
struct Session;

// Imports word lists: the learner chooses a comma-separated, spreadsheet or ZIP list file, checks
// its words in the grid (faulty text files are shown line by line instead), removes rows he does
// not want, chooses one category or all categories of a kind (spread evenly) and imports. The
// words of a chosen category are shown below the rows read, for reference; a click on the
// heading of column 1 or 2 sorts. The lists imported are kept in lsts.dbf.
//
// Empty -> file read (rows waiting) -> target chosen -> imported -> empty. Rows waiting survive
// changes of target; another text or ZIP file adds its rows, a spreadsheet replaces them.
//
// A file is read on a thread of its own while the window shows the progress and a Cancel button
// and keeps its other controls still; the tables are read and written here, on the window's
// thread, never by the reader. Cancel (or closing the window) stops the read and leaves the rows
// as they were.
class frmImport : public QMainWindow
{
    Q_OBJECT

public:
    struct Services
    {
        // Shows the main window again when this window closes.
        std::function<void()> showMainWindow;
        // Opens a web page; false when nothing could.
        std::function<bool(const QString &address)> openWebPage;
        // Today's date as the learner's short date text, recorded with each import.
        std::function<QString()> today;
    };

    frmImport(Session &session, DialogService &dialogs, Services services,
              QWidget *parent = nullptr);
    ~frmImport() override;

    // Opens the window maximised for the main window `mainWindow`, which is shown again when
    // this window closes; the window deletes itself when closed.
    static frmImport *openFor(Session &session, DialogService &dialogs, QWidget *mainWindow);

    const ImportList &list() const { return m_list; }
    // Whether a list file is being read.
    bool reading() const { return m_reader.isRunning(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void browse();
    void fileTyped();
    void chooseFile(const QString &path);
    void readFile(const QString &path);
    void fileRead(const QString &path, const WordLists::ReadResult &result);
    void setReading(bool reading);
    void fillCategoryBox();
    void targetChosen(int index);
    void showGrid();
    void headingClicked(int column);
    void rowClicked();
    void removeRow();
    void removeAll();
    void showLists();
    void importNow();
    void reset();
    void setTargetShown(bool shown);
    void showCounts();
    int chosenCategory() const; // 1 to 17; 0 for "All Categories"

    std::unique_ptr<Ui::frmImport> ui;
    Session &m_session;
    DialogService &m_dialogs;
    Services m_services;
    ImportList m_list;
    bool m_filling = false;
    ListReadTask m_reader;
    QString m_readingPath;
    QTimer m_readProgress; // shows the reader's progress while it runs
};
