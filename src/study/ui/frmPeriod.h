#pragma once

#include "study/timekeeping/TimeKeeping.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmPeriod;
}
class DialogService;
struct Session;

// The details of the timekeeping records in the grid flx1: when timekeeping started, the time
// passed, the daily target, today's, the total and the average practice time, the balance, the
// number of sessions and the sessions per day (TimeKeeping::details). Close (or Escape) closes.
class frmPeriod : public QDialog
{
    Q_OBJECT

public:
    frmPeriod(Session &session, DialogService &dialogs, QWidget *parent = nullptr,
              TimeKeeping::Today today = {});
    ~frmPeriod() override;

private:
    std::unique_ptr<Ui::frmPeriod> ui;
};
