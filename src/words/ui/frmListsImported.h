#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmListsImported;
}
class DialogService;
struct Session;

// The word lists imported so far (lsts.dbf), by file name, with the date of each import; Clear
// Lists empties the record after asking. Modal.
class frmListsImported : public QDialog
{
    Q_OBJECT

public:
    frmListsImported(Session &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~frmListsImported() override;

    static void run(Session &session, DialogService &dialogs, QWidget *parent);

private:
    void fill();
    void clearLists();

    std::unique_ptr<Ui::frmListsImported> ui;
    Session &m_session;
    DialogService &m_dialogs;
};
