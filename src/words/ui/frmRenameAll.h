#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmRenameAll;
}
class DialogService;
class QLineEdit;
class QRadioButton;
struct Session;

// The names and kinds of categories 1 to 17 in one window: a box and a pair of options (words,
// phrases) per category. A box left empty or holding another box's name (letter case ignored)
// is refused as it loses the focus, and every box is checked again by Apply, which asks before it
// writes cats.dbf. Cancel changes nothing. Modal.
class frmRenameAll : public QDialog
{
    Q_OBJECT

public:
    frmRenameAll(Session &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~frmRenameAll() override;

    static void run(Session &session, DialogService &dialogs, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void boxLeft(int box);
    void apply();
    QStringList names() const;

    std::unique_ptr<Ui::frmRenameAll> ui;
    Session &m_session;
    DialogService &m_dialogs;
    QList<QLineEdit *> m_boxes;
    QList<QRadioButton *> m_words;
    QList<QRadioButton *> m_phrases;
    QString m_remembered; // the text of the box that has the focus, as it got it
    int m_unchecked = -1; // a box whose next focus loss is not checked
    bool m_refused = false; // the focus goes back to a box whose text was refused
};
