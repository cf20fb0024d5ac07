/*
 * Shows the timekeeping figures on the main window. Each action builds a fresh TimeKeeping from
 * the session, the dialog service and the stored Today value, takes its TimeFigures and hands them
 * to the static show. show paints whichever of the panel's labels it finds by name. startUp passes
 * TimeKeeping a callback that opens frmTKSet modally, and the details button, wired in the
 * constructor, opens frmPeriod only when records exist.
 */
#include "study/ui/TimeKeeperPanel.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "study/ui/frmPeriod.h"
#include "study/ui/frmTKSet.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace {

// Maps a shade to the label's background; White, and any value outside the three cases, falls
// through to plain white.
QColor colourOf(TimeFigures::Shade shade)
{
    switch (shade) {
    case TimeFigures::Shade::Red:
        return QColor(255, 0, 0);
    case TimeFigures::Shade::Green:
        return QColor(0, 255, 0);
    case TimeFigures::Shade::White:
        break;
    }
    return QColor(Qt::white);
}

void paint(QLabel *label, const QString &text, TimeFigures::Shade shade)
{
    label->setText(text);
    // Without auto-fill the label is drawn transparent, and the Window colour set below would not
    // show.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colourOf(shade));
    label->setPalette(palette);
}

} // namespace

// Parented to the main window, so Qt deletes the panel with it. A window without a cmdDetails
// button gets no tooltip and no connection, and showDetails then runs only when called directly.
TimeKeeperPanel::TimeKeeperPanel(QWidget *mainWindow, Session &session, DialogService &dialogs,
                                 TimeKeeping::Today today)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_today(std::move(today))
{
    setObjectName(QStringLiteral("timeKeeperPanel"));
    if (auto *details = mainWindow->findChild<QAbstractButton *>(QStringLiteral("cmdDetails"))) {
        details->setToolTip(QStringLiteral("View Timekeeping Records"));
        connect(details, &QAbstractButton::clicked, this, &TimeKeeperPanel::showDetails);
    }
}

TimeKeeping TimeKeeperPanel::timeKeeping() const
{
    return TimeKeeping(m_session, m_dialogs, m_today);
}

TimeFigures TimeKeeperPanel::startUp()
{
    const TimeFigures figures = timeKeeping().startUp([this] {
        frmTKSet window(m_session, m_dialogs, m_mainWindow);
        window.exec();
    });
    show(m_mainWindow, figures);
    return figures;
}

TimeFigures TimeKeeperPanel::refresh()
{
    const TimeFigures figures = timeKeeping().figures();
    show(m_mainWindow, figures);
    return figures;
}

TimeFigures TimeKeeperPanel::addStudyTime(int sessionValue)
{
    const TimeFigures figures = timeKeeping().addStudyTime(sessionValue);
    show(m_mainWindow, figures);
    return figures;
}

void TimeKeeperPanel::showDetails()
{
    if (!timeKeeping().hasRecords()) {
        m_dialogs.warning(QStringLiteral("View Timekeeping"),
                          QStringLiteral("Timekeeping records are not available until you start "
                                         "testing"));
        return;
    }
    frmPeriod window(m_session, m_dialogs, m_mainWindow, m_today);
    window.exec();
}

void TimeKeeperPanel::show(QWidget *mainWindow, const TimeFigures &figures)
{
    // m_mainWindow is a QPointer, so once the window is destroyed it arrives here as null and
    // nothing is painted.
    if (!mainWindow)
        return;
    auto *today = mainWindow->findChild<QLabel *>(QStringLiteral("lblToday"));
    auto *overall = mainWindow->findChild<QLabel *>(QStringLiteral("lblOverall"));
    auto *state = mainWindow->findChild<QLabel *>(QStringLiteral("lblState"));
    auto *caption = mainWindow->findChild<QWidget *>(QStringLiteral("UniLabel1"));

    if (today) {
        paint(today, figures.todayText(), figures.todayShade());
        // The tag is written only while timekeeping is on; when it is off, the label keeps
        // whatever tag it had before.
        if (figures.on)
            today->setProperty("tag", figures.todaySeconds);
    }
    if (overall) {
        paint(overall, figures.overallText(), figures.overallShade());
        if (figures.on)
            overall->setProperty("tag", figures.averageSeconds());
    }
    if (state) {
        if (figures.on)
            state->setText(figures.stateText());
        state->setVisible(figures.on);
    }
    if (caption)
        caption->setVisible(figures.on);
}
