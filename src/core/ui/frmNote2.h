#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmNote2;
}
struct Session;

// The aural test note of the compare window: the pass mark of the language's aural test
// (field 36 of adopt.dbf), the learner's score and the result, or, while too few words are
// recorded, how many recordings are needed. The caller fills the hidden labels lblScore,
// lblRecordings ("Done" once enough words are recorded), lblMinimum and, when known, lblResult
// (setDetails does this) before showing the window.
class frmNote2 : public QDialog
{
    Q_OBJECT

public:
    explicit frmNote2(Session &session, QWidget *parent = nullptr);
    ~frmNote2() override;

    void setDetails(const QString &score, const QString &recordings, const QString &minimum,
                    const QString &result = QString());

    // Field 36 of the first record of adopt.dbf in the language's ads folder, "" when it cannot
    // be read.
    static QString passMark(const Session &session);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void setCell(int row, const QString &caption, const QString &value);

    std::unique_ptr<Ui::frmNote2> ui;
    Session &m_session;
};
