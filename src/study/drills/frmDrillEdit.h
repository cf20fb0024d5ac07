#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmDrillEdit;
}
class DialogService;
struct Session;

// Edits one word pair of a drill. &Save trims both words; an empty one is told ("Enter a " +
// its language + " word") and gets the focus; otherwise the window accepts with the two words.
// &Cancel (the default and the Escape button) closes it unchanged.
class frmDrillEdit : public QDialog
{
    Q_OBJECT

public:
    frmDrillEdit(Session &session, DialogService &dialogs, const QString &primary,
                 const QString &secondary, QWidget *parent = nullptr);
    ~frmDrillEdit() override;

    QString primary() const;
    QString secondary() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void save();

    std::unique_ptr<Ui::frmDrillEdit> ui;
    Session &m_session;
    DialogService &m_dialogs;
};
