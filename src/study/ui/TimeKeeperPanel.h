#pragma once

#include "study/timekeeping/TimeKeeping.h"

#include <QObject>
#include <QPointer>

class DialogService;
class QWidget;
struct Session;

// The timekeeping panel of the main window (fraTimeKeeper): the labels lblToday, lblOverall and
// lblState, the caption UniLabel1 and the button cmdDetails, found among the main window's
// children by name. The panel belongs to the main window and connects cmdDetails itself.
//
//     m_timeKeeper = new TimeKeeperPanel(this, session, dialogs);
//     m_timeKeeper->startUp();    // load: set-up window on first use, today's record, figures
//     m_timeKeeper->refresh();    // activation: figures after a study window added its time
//
// lblToday and lblOverall show today's and the average time per day on red (below the daily
// target) or green, with the seconds in their "tag" property; lblState shows the balance.
// While timekeeping is off both read "Disabled" on white and lblState and UniLabel1 are hidden.
class TimeKeeperPanel : public QObject
{
    Q_OBJECT

public:
    TimeKeeperPanel(QWidget *mainWindow, Session &session, DialogService &dialogs,
                    TimeKeeping::Today today = {});

    // The main window's load: TimeKeeping::startUp with frmTKSet as the set-up window, modal to
    // the main window; then the figures are shown.
    TimeFigures startUp();
    // Reads the figures from the table and shows them.
    TimeFigures refresh();
    // Adds the counted study time (TimeKeeping::addStudyTime) and shows the figures.
    TimeFigures addStudyTime(int sessionValue);
    // cmdDetails: frmPeriod, modal, when the table has records; else the warning "Timekeeping
    // records are not available until you start testing".
    void showDetails();

    // Shows figures on a main window's panel labels.
    static void show(QWidget *mainWindow, const TimeFigures &figures);

private:
    TimeKeeping timeKeeping() const;

    QPointer<QWidget> m_mainWindow;
    Session &m_session;
    DialogService &m_dialogs;
    TimeKeeping::Today m_today;
};
