#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmMessageBox;
}
struct Session;

// The program's own message window: a message on a white frame with Yes and No, or OK alone.
// Yes and OK set session.dialogAnswer true, No sets it false; OK also clears
// session.messageOkOnly. Each button closes the window. Whether OK alone is shown is taken from
// session.messageOkOnly when the window is made.
class frmMessageBox : public QDialog
{
    Q_OBJECT

public:
    explicit frmMessageBox(Session &session, QWidget *parent = nullptr);
    ~frmMessageBox() override;

    void setMessage(const QString &text);
    void setOkOnly(bool okOnly);
    // True when the window was closed with Yes or OK.
    bool answer() const { return m_answer; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrangeButtons();
    void finish(bool answer);

    std::unique_ptr<Ui::frmMessageBox> ui;
    Session &m_session;
    bool m_okOnly = false;
    bool m_answer = false;
};
