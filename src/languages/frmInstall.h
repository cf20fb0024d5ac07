#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class frmInstall;
}
class DialogService;
struct Session;

// The first-run installation window: the learner gives their name and e-mail address and
// Continue installs (FirstRunInstall). Leaving it any other way (Exit, the close box, Escape, a
// screen too small) sets session.dialogAnswer, and start-up then ends the program.
class frmInstall : public QDialog
{
    Q_OBJECT

public:
    // `screenWideEnough` replaces the check of the screen (tests).
    frmInstall(Session &session, DialogService &dialogs, QWidget *parent = nullptr,
               std::function<bool()> screenWideEnough = {});
    ~frmInstall() override;

    // Shows the window modally; true when the installation was completed.
    static bool run(Session &session, DialogService &dialogs);

    bool installed() const { return m_installed; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void continueInstall();

    std::unique_ptr<Ui::frmInstall> ui;
    Session &m_session;
    DialogService &m_dialogs;
    std::function<bool()> m_screenWideEnough;
    bool m_installed = false;
    bool m_shown = false;
};
