#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmMessageTest;
}
struct Session;

// The test's own message window for the banking question and the end of a round or of a test:
// Yes and No, or OK alone when session.messageOkOnly is set. Yes sets session.dialogAnswer true,
// No false; OK and the close box leave it as it is. Each button closes the window.
class frmMessageTest : public QDialog
{
    Q_OBJECT

public:
    explicit frmMessageTest(Session &session, QWidget *parent = nullptr);
    ~frmMessageTest() override;

    void setMessage(const QString &text);

private:
    std::unique_ptr<Ui::frmMessageTest> ui;
    Session &m_session;
};
