/*
 * Runs TimeKeeping against a real table file written and read back through TkFixture, whose clock
 * says 21 March 2024 unless fx.today is changed. addStudyTime takes the seconds waiting in
 * fx.session.studySeconds and the number of sessions passed to it, adds them to today's record,
 * clears the seconds and returns fresh TimeFigures. figures(), details() and hasRecords() only
 * read. Further tests cover start-up with its set-up question, the conversion of older layouts and
 * short dates, and damaged or unreadable tables. Every message goes through the fixture's scripted
 * dialogs, so a test can count what the learner was told.
 */
#include "study/timekeeping/TimeKeeping.h"
#include "core/dbf/Table.h"
#include "study/TkFixture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

using Row = TkFixture::Row;

namespace {

// Keeps only the value column of the detail rows, so that a whole page can be compared as one
// list.
QStringList values(const QList<TimeKeeping::DetailRow> &rows)
{
    QStringList out;
    for (const TimeKeeping::DetailRow &row : rows)
        out << row.value;
    return out;
}

// Dialogs that note, for every message, whether the table was still in its place: the learner
// must be told before anything happens to it.
struct WatchingDialogs : ScriptedDialogs
{
    // The table file whose contents are recorded at each message.
    QString tablePath;
    // Holds the table's bytes as they were at each message, in the order the messages came.
    QList<QByteArray> tableWhenShown;

    DialogResult messageBox(const QString &title, const QString &text, MessageIcon icon,
                            MessageButtons buttons) override
    {
        // The contents are captured before the scripted answer is returned, which shows whether
        // the file was moved before or after the learner was told.
        tableWhenShown << TestFiles::read(tablePath, "<missing>");
        return ScriptedDialogs::messageBox(title, text, icon, buttons);
    }
};

} // namespace

TEST(TimeKeepingTest, TwoPracticeSessionsOfSixtySecondsAdd120Seconds)
{
    TkFixture fx;
    fx.writeTable({ { "2024-03-20", 300, 2 } });
    // Each pass passes 0 sessions, so only seconds are added. The first pass creates today's row,
    // and the second brings it to 120 s while the 20 March row stays untouched.
    for (int practice = 0; practice < 2; ++practice) {
        fx.session.studySeconds = 60;
        const TimeFigures figures = fx.timeKeeping().addStudyTime(0);
        EXPECT_EQ(fx.session.studySeconds, 0);
        EXPECT_EQ(figures.todaySeconds, 60 * (practice + 1));
    }
    EXPECT_EQ(fx.rows(), (QList<Row> { { "2024-03-20", 300, 2 }, { "2024-03-21", 120, 0 } }));
    EXPECT_TRUE(fx.dialogs.shown.isEmpty());
}

TEST(TimeKeepingTest, ACompletedTestCountsAsASessionAndAnEarlyCloseOnlyAddsItsSeconds)
{
    TkFixture fx;
    fx.writeTable({});
    fx.session.studySeconds = 95;
    // The value 1 adds one session. The early close that follows adds its 40 s to the same row,
    // giving 95 + 40 = 135 s and 1 session.
    fx.timeKeeping().addStudyTime(1);
    fx.session.studySeconds = 40;
    fx.timeKeeping().addStudyTime(0);
    EXPECT_EQ(fx.rows(), (QList<Row> { { "2024-03-21", 135, 1 } }));
}

TEST(TimeKeepingTest, FiguresAgainstTheTarget)
{
    TkFixture fx;
    // A target of 10 minutes becomes 600 s a day.
    fx.saveSetting("TkPracticeTime", "10");
    // First day 19 March, today 21 March: three days, a target of 1800 s.
    fx.writeTable({ { "2024-03-19", 900, 1 }, { "2024-03-20", 300, 0 } });
    fx.session.studySeconds = 600;
    const TimeFigures after = fx.timeKeeping().addStudyTime(0);
    EXPECT_TRUE(after.on);
    EXPECT_EQ(after.days, 3);
    EXPECT_EQ(after.targetSeconds, 600);
    EXPECT_EQ(after.todaySeconds, 600);
    // The days count both ends: 19 to 21 March is 3 days. The total is 900 + 300 + 600 = 1800 s,
    // so the average of 600 s meets the target and the balance is 1800 − 3 × 600 = 0.
    EXPECT_EQ(after.totalSeconds, 1800);
    EXPECT_EQ(after.todayText(), QStringLiteral("00:10:00"));
    EXPECT_EQ(after.overallText(), QStringLiteral("00:10:00"));
    EXPECT_EQ(after.stateText(), QStringLiteral("+ 00:00:00"));
    EXPECT_EQ(after.todayShade(), TimeFigures::Shade::Green);
    EXPECT_EQ(after.overallShade(), TimeFigures::Shade::Green);

    // The next day, before anything is added: nothing studied today yet.
    fx.today = QDate(2024, 3, 22);
    const TimeFigures next = fx.timeKeeping().figures();
    EXPECT_EQ(next.todaySeconds, 0);
    // On 22 March there are 4 days and nothing studied today yet. The average of 1800 / 4 = 450 s
    // falls short of 600, and the balance is 1800 − 4 × 600 = −600 s.
    EXPECT_EQ(next.days, 4);
    EXPECT_EQ(next.todayShade(), TimeFigures::Shade::Red);
    EXPECT_EQ(next.overallShade(), TimeFigures::Shade::Red);
    EXPECT_EQ(next.stateText(), QStringLiteral("- 00:10:00"));
    EXPECT_EQ(fx.rows().size(), 3) << "reading the figures adds no record";
}

TEST(TimeKeepingTest, AverageShownAsHoursMinutesSeconds)
{
    struct Case
    {
        qint64 total;
        const char *average;
    };
    // Three days from 19 to 21 March.
    for (const Case &c :
         QList<Case> { { 540, "00:03:00" }, { 11175, "01:02:05" }, { 0, "00:00:00" } }) {
        SCOPED_TRACE(c.average);
        TkFixture fx;
        fx.writeTable({ { "2024-03-19", c.total, 0 } });
        EXPECT_EQ(fx.timeKeeping().figures().overallText(), QString::fromLatin1(c.average));
    }
}

TEST(TimeKeepingTest, DayTotalsAreNotCutAt16Bits)
{
    TkFixture fx;
    // The sum 32000 + 1000 passes 32767, the largest signed 16-bit value, so both the returned
    // figure and the stored record must hold it whole.
    fx.writeTable({ { "2024-03-21", 32000, 0 } });
    fx.session.studySeconds = 1000;
    EXPECT_EQ(fx.timeKeeping().addStudyTime(0).todaySeconds, 33000);
    EXPECT_EQ(fx.rows(), (QList<Row> { { "2024-03-21", 33000, 0 } }));
}

TEST(TimeKeepingTest, DetailsOfThePeriod)
{
    TkFixture fx;
    fx.saveSetting("TkPracticeTime", "20");
    fx.writeTable({ { "2024-03-01", 1200, 1 }, { "2024-03-02", 0, 0 }, { "2024-03-03", 600, 2 } });

    struct Case
    {
        QDate today;
        const char *timePassed;
    };
    // From 1 March, 21 March is day 21, which reads as 3 weeks, and 3 March is day 3. The total of
    // 1800 s and the 3 sessions are the same on both dates. The 3 sessions are divided by the 3
    // records, not by the calendar days, which gives 1.00.
    for (const Case &c :
         QList<Case> { { { 2024, 3, 21 }, "3 Weeks 0 Days" }, { { 2024, 3, 3 }, "3 Days" } }) {
        SCOPED_TRACE(c.timePassed);
        fx.today = c.today;
        const QList<TimeKeeping::DetailRow> rows = fx.timeKeeping().details();
        ASSERT_EQ(rows.size(), 9);
        EXPECT_EQ(rows[0].label, QStringLiteral("Date Started"));
        EXPECT_EQ(rows[8].label, QStringLiteral("Average Session Per Day"));
        EXPECT_EQ(rows[0].value, QLocale().toString(QDate(2024, 3, 1), QLocale::ShortFormat));
        EXPECT_EQ(rows[1].value, QString::fromLatin1(c.timePassed));
        EXPECT_EQ(rows[2].value, QStringLiteral("20 minutes"));
        EXPECT_EQ(rows[4].value, QStringLiteral("00:30:00"));
        EXPECT_EQ(rows[7].value, QStringLiteral("3"));
        EXPECT_EQ(rows[8].value, QStringLiteral("1.00"));
    }
    // On 3 March: today 600 s, average 1800 / 3 = 600 s, balance 1800 − 3 × 1200.
    EXPECT_EQ(values(fx.timeKeeping().details()).mid(3, 4),
              (QStringList { "00:10:00", "00:30:00", "00:10:00", "- 00:30:00" }));

    // A record after today does not count as a recorded day; no sessions read "0".
    fx.today = QDate(2024, 3, 2);
    // On 2 March the 3 March record is no longer a recorded day, but its sessions still count: 3
    // sessions over 2 days gives 1.50.
    EXPECT_EQ(fx.timeKeeping().details()[8].value, QStringLiteral("1.50"));
    fx.writeTable({ { "2024-03-01", 100, 0 } });
    // With no sessions at all, the figure is a bare "0" and not "0.00".
    EXPECT_EQ(fx.timeKeeping().details()[8].value, QStringLiteral("0"));
}

TEST(TimeKeepingTest, TimekeepingOffAddsNothingAndShowsDisabled)
{
    TkFixture fx;
    fx.session.timeKeepingOn = false;
    fx.writeTable({ { "2024-03-20", 100, 1 } });
    fx.session.studySeconds = 70;
    // While off, the call neither writes nor consumes the waiting seconds.
    const TimeFigures figures = fx.timeKeeping().addStudyTime(1);
    EXPECT_FALSE(figures.on);
    EXPECT_EQ(figures.todayText(), QStringLiteral("Disabled"));
    EXPECT_EQ(fx.session.studySeconds, 70) << "the clocks go on counting";
    EXPECT_EQ(fx.rows(), (QList<Row> { { "2024-03-20", 100, 1 } }));

    const QStringList details = values(fx.timeKeeping().details());
    // Every value reads "Disabled" except the sixth, Average Practice Time, which stays empty.
    EXPECT_EQ(details,
              (QStringList { "Disabled", "Disabled", "Disabled", "Disabled", "Disabled", "",
                             "Disabled", "Disabled", "Disabled" }));
    // hasRecords still reports what the table holds while timekeeping is off.
    EXPECT_TRUE(fx.timeKeeping().hasRecords());
}

TEST(TimeKeepingTest, StartUp)
{
    struct Case
    {
        const char *why;
        bool tableExists;
        QString enabled; // TkEnabled before start-up; "" = unset
        // The Initialised setting before start-up; "" means unset.
        QString initialised;
        QString answer; // TkEnabled saved by the set-up window
        // Whether start-up is expected to call the set-up callback.
        bool asksTarget;
        // The expected timekeeping state after start-up, checked both on the session and on the
        // returned figures.
        bool on;
        QList<Row> rows;
    };
    const QList<Row> before = { { "2024-03-20", 50, 1 } };
    const QList<Row> withToday = { { "2024-03-20", 50, 1 }, { "2024-03-21", 0, 0 } };
    const QList<Row> fresh = { { "2024-03-21", 0, 0 } };
    // With no TkEnabled setting, or with Initialised set, the callback runs and its answer
    // decides. Re-initialising replaces the kept rows with a fresh table holding only today's
    // empty row. A table that already exists while timekeeping is on gains today's empty row, and
    // being off leaves the rows as they are.
    const QList<Case> cases = {
        { "first use", false, "", "", "1", true, true, fresh },
        { "first use, switched off in the set-up window", false, "", "", "0", true, false, {} },
        { "off, no table", false, "0", "", "", false, false, {} },
        { "off, table kept", true, "0", "", "", false, false, before },
        { "on, table exists", true, "1", "", "", false, true, withToday },
        { "after re-initialising", true, "1", "1", "1", true, true, fresh },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TkFixture fx;
        // The path is cleared so that the check below shows startUp itself sets it to tk.dbf in
        // the user data folder.
        fx.session.tkTablePath.clear();
        // The session starts in the opposite state, so the later check proves that startUp sets
        // it.
        fx.session.timeKeepingOn = !c.on;
        if (!c.enabled.isEmpty())
            fx.saveSetting("TkEnabled", c.enabled);
        if (!c.initialised.isEmpty())
            fx.saveSetting("Initialised", c.initialised);
        const QString path = QDir(fx.session.userDataFolder).filePath("tk.dbf");
        if (c.tableExists) {
            fx.session.tkTablePath = path;
            fx.writeTable(before);
            // writeTable needs the path, which is cleared again so that startUp still has to find
            // it.
            fx.session.tkTablePath.clear();
        }
        bool asked = false;
        // The callback plays the part of the set-up window. It checks that the table does not
        // exist yet and saves the chosen answer.
        const TimeFigures figures = fx.timeKeeping().startUp([&] {
            asked = true;
            EXPECT_FALSE(QFileInfo::exists(path)) << "the table is made after the question";
            fx.saveSetting("TkEnabled", c.answer);
        });
        EXPECT_EQ(fx.session.tkTablePath, path);
        EXPECT_EQ(asked, c.asksTarget);
        EXPECT_EQ(fx.session.timeKeepingOn, c.on);
        EXPECT_EQ(figures.on, c.on);
        EXPECT_EQ(fx.rows(), c.rows);
        // Every case ends with a six-field table, even when timekeeping is off and no table
        // existed before.
        EXPECT_EQ(fx.fieldCount(), 6);
        // Start-up leaves the Initialised flag unset in every case.
        EXPECT_EQ(fx.setting("Initialised"), QString());
        // The ads folder is checked only where the table had to be made or remade.
        if (c.asksTarget || !c.tableExists) {
            EXPECT_TRUE(QFileInfo(QDir(fx.session.userDataFolder).filePath("ads")).isDir())
                << "made with the table";
        }
        EXPECT_TRUE(fx.dialogs.shown.isEmpty());
    }
}

TEST(TimeKeepingTest, TheOldEightFieldLayoutIsConverted)
{
    TkFixture fx;
    {
        dbf::Table old = dbf::Table::create(fx.tablePath(),
                                            { { "Id", 'N', 6 },
                                              { "User", 'C', 20 },
                                              { "TkDate", 'C', 15 },
                                              { "TkTime", 'N', 10 },
                                              { "TkSess", 'N', 5 },
                                              { "Extra1", 'C', 10 },
                                              { "Extra2", 'C', 10 },
                                              { "Extra3", 'I', 4 } },
                                            fx.session.databaseKey);
        // Older short dates, one of them padded with spaces, in a table with eight fields.
        const QList<Row> rows
            = { { "  18/03/2024 ", 1500, 2 }, { "20/03/2024", 40, 0 }, { "21/03/2024", 100, 1 } };
        for (const Row &row : rows) {
            old.appendStart();
            // Field numbers here start at 1, matching the field list: 3 is TkDate, 4 TkTime and 5
            // TkSess.
            old.field(1).assignNumber(7);
            old.field(2).assign("someone");
            old.field(3).assign(row.date);
            old.field(4).assignNumber(row.seconds);
            old.field(5).assignNumber(row.sessions);
            old.append();
        }
        old.close();
    }
    fx.session.studySeconds = 20;
    const TimeFigures figures = fx.timeKeeping().addStudyTime(1);

    EXPECT_EQ(fx.fieldCount(), 6);
    // The conversion leaves six fields and rewrites every date as ISO. Today's row gets 100 + 20 =
    // 120 s and 1 + 1 = 2 sessions. Counting 18 to 21 March gives 4 days, and the total is 1500 +
    // 40 + 120 = 1660 s.
    EXPECT_EQ(fx.rows(),
              (QList<Row> {
                  { "2024-03-18", 1500, 2 }, { "2024-03-20", 40, 0 }, { "2024-03-21", 120, 2 } }));
    EXPECT_EQ(figures.days, 4);
    EXPECT_EQ(figures.totalSeconds, 1660);
    // The temporary file used during the conversion is gone afterwards.
    EXPECT_FALSE(QFileInfo::exists(fx.tablePath() + ".converting"));
    EXPECT_TRUE(fx.dialogs.shown.isEmpty());
}

TEST(TimeKeepingTest, ShortDatesOfOlderTablesAreReadAndRewritten)
{
    struct Case
    {
        const char *why;
        QStringList dates; // the last one is today, 21 March 2024
    };
    // Each list is read in one order: a day of 13 only fits its own order, and "24" is read as
    // 2024. Counting 13 to 21 March gives 9 days.
    const QList<Case> cases = {
        { "day first", { "13/03/2024", "20/03/2024", "21/03/2024" } },
        { "month first", { "03/13/2024", "03/20/2024", "03/21/2024" } },
        { "two-digit years", { "13.03.24", "20.03.24", "21.03.24" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TkFixture fx;
        fx.writeTable({ { c.dates[0], 10, 0 }, { c.dates[1], 20, 0 }, { c.dates[2], 30, 1 } });
        EXPECT_EQ(fx.timeKeeping().figures().todaySeconds, 30);
        EXPECT_EQ(fx.timeKeeping().figures().days, 9);
        fx.session.studySeconds = 5;
        fx.timeKeeping().addStudyTime(0);
        // Adding to today's record rewrites the older short dates as ISO as well.
        EXPECT_EQ(fx.rows(),
                  (QList<Row> {
                      { "2024-03-13", 10, 0 }, { "2024-03-20", 20, 0 }, { "2024-03-21", 35, 1 } }));
    }
}

TEST(TimeKeepingTest, ADamagedTableIsReportedAndKeptAsideBeforeTimekeepingStartsAfresh)
{
    struct Case
    {
        const char *why;
        std::function<void(TkFixture &)> damage;
    };
    const QList<Case> cases = {
        { "not a table at all",
          [](TkFixture &fx) { TestFiles::write(fx.tablePath(), "these are no records"); } },
        { "cut short",
          [](TkFixture &fx) {
              fx.writeTable({ { "2024-03-20", 100, 1 }, { "2024-03-21", 100, 1 } });
              QByteArray bytes = TestFiles::read(fx.tablePath());
              // The last 60 bytes are cut off, leaving the file shorter than its header promises.
              TestFiles::write(fx.tablePath(), bytes.left(bytes.size() - 60));
          } },
        { "another key",
          [](TkFixture &fx) {
              // The fields are right, but the table is made under a different database key.
              const dbf::DatabaseKey other = dbf::DatabaseKey::fromText("another key");
              dbf::Table::create(fx.tablePath(), TimeKeeping::tableFields(), other).close();
          } },
        { "other fields",
          [](TkFixture &fx) {
              dbf::Table::create(fx.tablePath(), { { "Word", 'C', 20 } }, fx.session.databaseKey)
                  .close();
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TkFixture fx;
        WatchingDialogs dialogs;
        dialogs.tablePath = fx.tablePath();
        c.damage(fx);
        const QByteArray damaged = TestFiles::read(fx.tablePath());

        fx.session.studySeconds = 45;
        // A separate TimeKeeping with WatchingDialogs is used, so the messages land in dialogs
        // rather than in fx.dialogs.
        const TimeFigures figures = TimeKeeping(fx.session, dialogs, fx.clock()).addStudyTime(1);

        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Timekeeping"));
        EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(dialogs.shown[0].text.contains("tk.dbf.damaged-2024-03-21"))
            << dialogs.shown[0].text.toStdString();
        // Exactly one warning names the file the table is moved to and is shown while the damaged
        // bytes are still at the original path. Only after that are the bytes kept unchanged under
        // the dated name, and a fresh table takes today's 45 s and 1 session.
        EXPECT_EQ(dialogs.tableWhenShown[0], damaged) << "told before the file is moved";
        EXPECT_EQ(TestFiles::read(fx.tablePath() + ".damaged-2024-03-21"), damaged);
        EXPECT_EQ(fx.rows(), (QList<Row> { { "2024-03-21", 45, 1 } }));
        EXPECT_EQ(figures.todaySeconds, 45);
        EXPECT_EQ(fx.session.studySeconds, 0);
    }
}

TEST(TimeKeepingTest, ASecondDamagedTableOnTheSameDayIsKeptToo)
{
    TkFixture fx;
    TestFiles::write(fx.tablePath(), "first damaged file");
    fx.timeKeeping().figures();
    // A second damaged file on the same day gets a "-2" suffix and leaves the first one in place.
    // Each file brings its own message.
    TestFiles::write(fx.tablePath(), "second damaged file");
    EXPECT_FALSE(fx.timeKeeping().hasRecords());
    EXPECT_EQ(TestFiles::read(fx.tablePath() + ".damaged-2024-03-21"), "first damaged file");
    EXPECT_EQ(TestFiles::read(fx.tablePath() + ".damaged-2024-03-21-2"), "second damaged file");
    EXPECT_EQ(fx.dialogs.shown.size(), 2);
}

TEST(TimeKeepingTest, ATableTheSystemCannotReadIsReportedAndLeftAlone)
{
    TkFixture fx;
    // A folder where the table should be: reading it fails, but it is nothing damaged to move.
    QDir().mkpath(fx.tablePath());
    // Because the path is a folder and nothing is moved, the waiting 30 s stay in the session
    // instead of being lost.
    fx.session.studySeconds = 30;
    const TimeFigures figures = fx.timeKeeping().addStudyTime(0);
    ASSERT_EQ(fx.dialogs.shown.size(), 1);
    EXPECT_TRUE(fx.dialogs.shown[0].text.startsWith("The timekeeping records cannot be read"));
    EXPECT_EQ(fx.session.studySeconds, 30) << "the seconds wait for the next attempt";
    EXPECT_EQ(figures.todaySeconds, 0);
    EXPECT_TRUE(QFileInfo(fx.tablePath()).isDir());
    EXPECT_FALSE(QFileInfo::exists(fx.tablePath() + ".damaged-2024-03-21"));
}

// The start, each test and the end all reach the table: a problem that stays is told once in a
// run, and a problem that comes back after the table worked again is told again.
TEST(TimeKeepingTest, AProblemThatStaysIsToldOnce)
{
    TkFixture fx;
    QDir().mkpath(fx.tablePath());
    // Three uses, the middle one adding a session, all meet the same folder, yet only one message
    // is shown.
    for (int use = 0; use < 3; ++use)
        fx.timeKeeping().addStudyTime(use == 1 ? 1 : 0);
    EXPECT_EQ(fx.dialogs.shown.size(), 1);

    ASSERT_TRUE(QDir(fx.tablePath()).removeRecursively());
    fx.session.studySeconds = 5;
    // With the folder gone, the next add creates the table quietly, so timekeeping works again.
    fx.timeKeeping().addStudyTime(0);
    EXPECT_EQ(fx.rows(), (QList<Row> { { "2024-03-21", 5, 0 } }));
    ASSERT_TRUE(QFile::remove(fx.tablePath()));
    QDir().mkpath(fx.tablePath());
    // Once the folder is back, the problem is new and is told a second time, and the reading that
    // follows adds no third message.
    fx.timeKeeping().addStudyTime(0);
    fx.timeKeeping().figures();
    EXPECT_EQ(fx.dialogs.shown.size(), 2);
}

TEST(TimeKeepingTest, AMissingTableIsCreatedWhenTimeIsAdded)
{
    TkFixture fx;
    fx.session.studySeconds = 12;
    // A missing file is made quietly, unlike a damaged or unreadable one.
    fx.timeKeeping().addStudyTime(0);
    EXPECT_EQ(fx.rows(), (QList<Row> { { "2024-03-21", 12, 0 } }));
    EXPECT_TRUE(fx.dialogs.shown.isEmpty());
}
