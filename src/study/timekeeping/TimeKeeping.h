#pragma once

#include "study/timekeeping/TimeFigures.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class DialogService;
struct Session;

namespace dbf {
class Error;
class Table;
struct FieldSpec;
} // namespace dbf

// The timekeeping table tk.dbf (session.tkTablePath, encrypted with session.databaseKey): one
// record per day with the day's date, the seconds studied that day and the completed tests that
// counted as study sessions, compared with the daily target (setting TkPracticeTime, minutes).
//
// Every operation opens the table, works and closes it again. Before it is used an older
// 8-field table is converted to the current layout, and dates in the system's short date form are
// rewritten as yyyy-MM-dd (TkDate says how they are read).
//
// A table that cannot be read (damaged, not a dBASE table, another key, not the timekeeping
// layout) is reported to the learner first; then it is kept beside the new one as
// tk.dbf.damaged-<yyyy-MM-dd> and timekeeping goes on with a fresh table. A table the system
// refuses to read or write is reported and left alone; the seconds counted so far stay in
// session.studySeconds for the next attempt.
class TimeKeeping
{
public:
    // Today's date; the system date unless a test sets another.
    using Today = std::function<QDate()>;

    struct DetailRow
    {
        QString label;
        QString value;
    };

    static constexpr int DefaultTargetMinutes = 30;

    TimeKeeping(Session &session, DialogService &dialogs, Today today = {});

    // The six fields: Date (C 15), Time (C 10), Sessions (I), Spare1 (I), Spare2 and Spare3 (C 20).
    static QList<dbf::FieldSpec> tableFields();

    // The main window's start-up: sets session.tkTablePath; deletes the table and clears the
    // setting Initialised when it reads "1"; with TkEnabled not "0" and no table yet, calls
    // `askTarget` (the set-up window, which saves TkPracticeTime and TkEnabled) and creates the
    // table. session.timeKeepingOn then follows TkEnabled; when on, today's record is brought up
    // to date (addStudyTime(0)). A missing table is created either way. Returns the figures to
    // show.
    TimeFigures startUp(const std::function<void()> &askTarget);

    // Creates an empty table at tablePath() (replacing any file there) and the folders it needs,
    // including the data folder's ads folder. Throws dbf::Error when it cannot.
    void createTimeTable();

    // Adds session.studySeconds to today's record (appending the record when the last one is of
    // another day) and `sessionValue` (0 or 1) to its Sessions, then sets studySeconds to 0.
    // Nothing is added while timekeeping is off. Returns the figures after the addition.
    TimeFigures addStudyTime(int sessionValue);

    // The figures as the table stands, without adding anything; "off" figures while timekeeping
    // is off.
    TimeFigures figures();

    // Whether the table holds any record (the details window is only shown then).
    bool hasRecords();

    // The nine rows of the details window: Date Started, Time Passed, Daily Time Target, Today's
    // Practice Time, Total Practice Time, Average Practice Time, Balance, Total Sessions, Average
    // Session Per Day.
    QList<DetailRow> details();

    QString tablePath() const;
    QDate today() const;
    // TkPracticeTime: minutes of study per day (30 when unset or not a number).
    int targetMinutes() const;

    // The title of the messages about the table.
    static QString messageTitle() { return QStringLiteral("Timekeeping"); }

private:
    struct Day
    {
        int recordNumber = 0;
        QString dateText;
        qint64 seconds = 0;
        qint64 sessions = 0;
    };

    template<typename Work> bool withTable(bool writable, Work &&work);
    void prepare(const QString &path);
    void convertOldLayout(const QString &path);
    std::vector<Day> readDays(dbf::Table &table) const;
    TimeFigures figuresOf(const std::vector<Day> &days) const;
    QDate firstDate(const std::vector<Day> &days) const;
    bool setAside(const QString &path, const dbf::Error &error);
    void report(const dbf::Error &error);
    // Shows a warning unless it is the one told last in this run.
    void warnOnce(const QString &text);
    QString settingOr(const QString &key, const QString &defaultValue) const;

    Session &m_session;
    DialogService &m_dialogs;
    Today m_today;
};
