#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmAsk;
}
struct Session;

// Tells the learner that no Chinese font was found and links to the vendor's font page. Leaving
// the window stores ChineseFont ("1" when "Don't ask me again" is ticked, else "0") in the
// user's general settings.
class frmAsk : public QDialog
{
    Q_OBJECT

public:
    explicit frmAsk(Session &session, QWidget *parent = nullptr);
    ~frmAsk() override;

    void done(int result) override;

private:
    std::unique_ptr<Ui::frmAsk> ui;
    Session &m_session;
};
