#pragma once

#include "maintenance/RestorePoints.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmBackup;
}
class DialogService;
class QPushButton;
struct Session;

// Restore Points: the list of the learner's restore points (flx1), a name box (txtName) and the
// buttons that create, overwrite, restore and delete them. The work is done by RestorePoints;
// the window asks, shows progress on bar1 while tables are packed and reports the outcome.
class frmBackup : public QDialog
{
    Q_OBJECT

public:
    frmBackup(Session &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~frmBackup() override;

    // Runs the window modally over the main window.
    static void open(Session &session, DialogService &dialogs, QWidget *mainWindow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillGrid();
    void chooseRow(int row);
    void forgetChoice();
    void nameEdited(const QString &text);
    void create();
    void overwrite();
    void restore();
    void remove();
    void setWorking(QPushButton *button, bool working, const QString &caption);
    void showProgress(int done, int total);
    void copyProblem(const QString &detail);

    std::unique_ptr<Ui::frmBackup> ui;
    Session &m_session;
    DialogService &m_dialogs;
    RestorePoints m_points;
    QList<RestorePoints::Point> m_listed;
    std::optional<RestorePoints::Point> m_chosen;
    bool m_overwriting = false; // Create found the name and the learner agreed to overwrite
};
