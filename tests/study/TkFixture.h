#pragma once

#include "core/session/ScriptedDialogs.h"
#include "core/session/Session.h"
#include "study/timekeeping/TimeKeeping.h"
#include "support/TempDir.h"

#include <QDate>
#include <QList>
#include <QString>

#include <ostream>

// A learner with a data folder and settings in the test's own folder, timekeeping on, a date
// the test sets and scripted dialogs.
struct TkFixture
{
    struct Row
    {
        QString date;
        qint64 seconds = 0;
        qint64 sessions = 0;
        bool operator==(const Row &) const = default;
    };

    TkFixture();

    TimeKeeping timeKeeping();
    TimeKeeping::Today clock()
    {
        return [this] { return today; };
    }
    QString tablePath() const { return session.tkTablePath; }
    void saveSetting(const QString &key, const QString &value);
    QString setting(const QString &key) const;

    // Writes tk.dbf in the current layout, encrypted with the session's key.
    void writeTable(const QList<Row> &rows);
    // The rows of tk.dbf on disk and its number of fields.
    QList<Row> rows() const;
    int fieldCount() const;

    TempDir dir;
    Session session;
    ScriptedDialogs dialogs;
    QDate today { 2024, 3, 21 };
};

inline void PrintTo(const TkFixture::Row &row, std::ostream *out)
{
    *out << '{' << row.date.toStdString() << ", " << row.seconds << ", " << row.sessions << '}';
}

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
