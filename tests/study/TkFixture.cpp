/*
 * Builds a test session whose settings file and Spanish data folder both live in the fixture's
 * temporary directory, with time keeping on, and hands out TimeKeeping objects whose clock reads
 * the fixture's `today`. writeTable and rows go straight to tk.dbf through dbf::Table with the
 * session's database key, so a test can seed the table and inspect it apart from TimeKeeping.
 */
#include "study/TkFixture.h"

#include "core/dbf/Table.h"
#include "core/settings/UserSettings.h"

#include <QDir>

TkFixture::TkFixture()
{
    session.primaryLanguage = QStringLiteral("English");
    session.learningLanguage = QStringLiteral("Spanish");
    session.userName = QStringLiteral("Learner");
    session.settingsApp = QStringLiteral("GlossarionML-English");
    session.pairSection = QStringLiteral("Learner\\English-Spanish");
    session.userSettings = std::make_unique<UserSettings>(dir.file(QStringLiteral("settings")));
    session.userDataFolder = dir.file(QStringLiteral("data/Spanish"));
    session.tkTablePath = QDir(session.userDataFolder).filePath(QStringLiteral("tk.dbf"));
    session.timeKeepingOn = true;
    // The folder must exist before writeTable creates tk.dbf inside it.
    QDir().mkpath(session.userDataFolder);
}

TimeKeeping TkFixture::timeKeeping()
{
    // clock() captures `this`, so a test that changes `today` afterwards moves the date this
    // TimeKeeping sees.
    return TimeKeeping(session, dialogs, clock());
}

void TkFixture::saveSetting(const QString &key, const QString &value)
{
    session.saveSetting(session.pairSection, key, value);
}

QString TkFixture::setting(const QString &key) const
{
    return session.setting(session.pairSection, key);
}

void TkFixture::writeTable(const QList<Row> &rows)
{
    dbf::Table table
        = dbf::Table::create(tablePath(), TimeKeeping::tableFields(), session.databaseKey);
    for (const Row &row : rows) {
        table.appendStart();
        table.field(1).assign(row.date);
        // Seconds are stored as text and sessions as a number; rows() reads both back with toInt.
        table.field(2).assign(QString::number(row.seconds));
        table.field(3).assignNumber(row.sessions);
        table.append();
    }
    table.close();
}

QList<TkFixture::Row> TkFixture::rows() const
{
    QList<Row> out;
    dbf::Table table(tablePath(), dbf::OpenMode::ReadOnly, session.databaseKey);
    // first() is false on an empty table, so no records give an empty list.
    for (bool more = table.first(); more; more = table.skip())
        out.append(
            { table.field(1).text().trimmed(), table.field(2).toInt(), table.field(3).toInt() });
    return out;
}

int TkFixture::fieldCount() const
{
    return dbf::Table(tablePath(), dbf::OpenMode::ReadOnly, session.databaseKey).fieldCount();
}
