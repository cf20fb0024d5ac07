#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmRemoveConfirm;
}
struct Session;

// "Remove Word": asks before a test removes a word from its category for good. Continue sets
// session.dialogAnswer false and, with "Don't show this message again" ticked, stores "0" in the
// setting RemoveWord (userName\General); Cancel and the close box set dialogAnswer true. The test
// removes the word only when dialogAnswer is false.
class frmRemoveConfirm : public QDialog
{
    Q_OBJECT

public:
    explicit frmRemoveConfirm(Session &session, QWidget *parent = nullptr);
    ~frmRemoveConfirm() override;

    void setWord(const QString &titlePrimary, const QString &primary, const QString &titleSecondary,
                 const QString &secondary);

    void done(int result) override;

private:
    std::unique_ptr<Ui::frmRemoveConfirm> ui;
    Session &m_session;
};
