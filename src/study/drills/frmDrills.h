#pragma once

#include "study/drills/DrillTable.h"
#include "words/PrintSettings.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

namespace Ui {
class frmDrills;
}
class DialogService;
struct Session;

// Drills: the learner's own lists of word pairs. He creates and removes drills, adds, edits,
// removes, reorders and sorts their pairs, and copies, prints or exports a drill.
//
// The grid shows the pairs of the chosen drill (column 0, hidden, the record number); a click
// on a column title sorts by it. Remove, Edit and Move act on the selected pair; Save Drill
// Order rewrites the drill in the grid's order and reads it again.
//
// The window deletes itself on close and shows the main window again:
//
//     frmDrills::open(session, dialogs, &menu, services);
class frmDrills : public QMainWindow
{
    Q_OBJECT

public:
    struct Services
    {
        // Opens the options window (File > Options); the entry is disabled without it.
        std::function<void()> openOptions;
    };

    frmDrills(Session &session, DialogService &dialogs, QWidget *mainWindow,
              Services services = {});
    ~frmDrills() override;
    static frmDrills *open(Session &session, DialogService &dialogs, QWidget *mainWindow,
                           Services services = {});

    // The pairs in the grid's order, and the drill shown ("" when none).
    const QList<DrillTable::Pair> &pairs() const { return m_pairs; }
    const QString &drillName() const { return m_name; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTexts();
    void fillDrillList(const QString &select);
    void showDrill();
    bool readDrill();
    void fillGrid();
    void setTitles();
    void setWordControls();
    int selectedRow() const;
    void selectRow(int row);
    void selectionChanged();

    void addDrill();
    void removeDrill();
    void entryChanged();
    void addWord();
    void removeWord();
    void editWord();
    void move(int by);
    void saveOrder();
    void sortBy(int column);
    void copyToClipboard();
    void print();
    void exportDrill();
    QStringList titles() const;
    QList<QStringList> gridRows() const;

    void reportTable(const QString &message);
    QString secondaryTitle() const;

    std::unique_ptr<Ui::frmDrills> ui;
    Session &m_session;
    DialogService &m_dialogs;
    QPointer<QWidget> m_mainWindow;
    Services m_services;
    PrintSettings m_printing; // as read at opening; the paper follows cmbPaperSize

    QString m_name; // the drill shown
    QList<DrillTable::Pair> m_pairs;
    DrillTable::Sorting m_sorting;
    bool m_loading = false;
    bool m_closed = false;
};
