#pragma once

#include "core/ui/StartUpTips.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class frmTip;
}
class DialogService;
struct Session;

// The tips window. What it shows follows session.openedFrom: "firsttest" a hint for the first
// test, "install1" to "install3" the steps of installing a language (with session.pendingAction
// and session.learningLanguage), anything else the start-up tips of ads/adtd.dbf, starting from
// the setting LastTip. Closing after the start-up tips remembers the next tip to show and whether
// tips are shown at start-up.
class frmTip : public QDialog
{
    Q_OBJECT

public:
    frmTip(Session &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~frmTip() override;

    // The tip number reached, 0 when no start-up tip is shown.
    int tipNumber() const;

    void done(int result) override;

private:
    void showStartUpTips();
    void nextTip();
    QString section() const;

    std::unique_ptr<Ui::frmTip> ui;
    Session &m_session;
    DialogService &m_dialogs;
    bool m_startUpTips = false;
    bool m_closed = false;
    std::optional<StartUpTips> m_tips;
};
