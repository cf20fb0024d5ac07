#pragma once

#include "words/WordImport.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmSpreadWords;
}
class DialogService;
struct Session;

// Spreads the words of an import evenly over every category of the kind the learner chooses
// (words or phrases), with a progress bar. Cancel (or Escape) sets session.pendingAction "quit",
// as does a failed write, so that the import window does not report an import; a kind without a
// category is reported and the window stays. Modal, without a close box.
class frmSpreadWords : public QDialog
{
    Q_OBJECT

public:
    frmSpreadWords(Session &session, DialogService &dialogs, QList<WordImport::Row> rows,
                   QString date, QWidget *parent = nullptr);
    ~frmSpreadWords() override;

    static void run(Session &session, DialogService &dialogs, QList<WordImport::Row> rows,
                    QString date, QWidget *parent);

    void reject() override;

private:
    void spread();

    std::unique_ptr<Ui::frmSpreadWords> ui;
    Session &m_session;
    DialogService &m_dialogs;
    QList<WordImport::Row> m_rows;
    QString m_date;
};
