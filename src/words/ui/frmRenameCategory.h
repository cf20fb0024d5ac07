#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmRenameCategory;
}
class DialogService;
struct Session;

// Renames the category chosen in Manage words (session.windowCategory) and sets its kind, words
// or phrases, in cats.dbf. Apply refuses another category's name; an empty name keeps the old
// one. Cancel changes nothing. Modal.
class frmRenameCategory : public QDialog
{
    Q_OBJECT

public:
    frmRenameCategory(Session &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~frmRenameCategory() override;

    // Runs the window modally over `parent`.
    static void run(Session &session, DialogService &dialogs, QWidget *parent);

private:
    void apply();

    std::unique_ptr<Ui::frmRenameCategory> ui;
    Session &m_session;
    DialogService &m_dialogs;
    int m_index = 0; // 1 to 17
    QStringList m_names;
};
