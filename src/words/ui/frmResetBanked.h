#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmResetBanked;
}
class DialogService;
class QCheckBox;
struct Session;

// Resets the banked words of the ticked categories, or shuffles them when opened with
// session.pendingAction "shuffle": one box per category (the hot list last), Check all and
// Uncheck all, Apply (enabled once a box is ticked) and Close, which clears pendingAction.
// Modal.
class frmResetBanked : public QDialog
{
    Q_OBJECT

public:
    frmResetBanked(Session &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~frmResetBanked() override;

    static void run(Session &session, DialogService &dialogs, QWidget *parent);

    bool shuffleMode() const { return m_shuffle; }

protected:
    void done(int result) override;

private:
    void apply();
    void tickAll(bool ticked);

    std::unique_ptr<Ui::frmResetBanked> ui;
    Session &m_session;
    DialogService &m_dialogs;
    QList<QCheckBox *> m_boxes;
    bool m_shuffle = false;
};
