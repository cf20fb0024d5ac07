/*
 * Keeps the table of study time per day. Each public operation goes through withTable, which does
 * three things: it prepares the file (creating it, or converting an 8-field table through a
 * temporary copy), it opens the file, and it checks the six-field layout before running the work.
 * Damage found on the first attempt sets the file aside under a dated name and retries once with a
 * fresh table. Other failures go to warnOnce, which does not repeat the last message shown.
 * Records become Day values, whose dates one TkDate::Reader reads in a single day/month order for
 * the whole table, and figuresOf turns them into TimeFigures.
 */
#include "study/timekeeping/TimeKeeping.h"

#include "core/dbf/Table.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "study/timekeeping/TkDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

namespace {

// Field numbers of the current layout follow tableFields, with Date as field 1; the Old numbers
// locate the same three values in an 8-field table.
constexpr int DateField = 1;
constexpr int TimeField = 2;
constexpr int SessionsField = 3;
constexpr int FieldCount = 6;
constexpr int OldFieldCount = 8;
constexpr int OldDateField = 3;
constexpr int OldTimeField = 4;
constexpr int OldSessionsField = 5;

// These kinds mean the file cannot serve as a timekeeping table, so withTable sets it aside; other
// kinds, such as Io, are reported and the file is left alone.
bool isDamage(const dbf::Error &error)
{
    switch (error.kind()) {
    case dbf::ErrorKind::NotDbase:
    case dbf::ErrorKind::Corrupt:
    case dbf::ErrorKind::WrongKey:
        return true;
    default:
        return false;
    }
}

bool isNumeric(char type)
{
    return type == 'N' || type == 'F' || type == 'I';
}

// The fields of the current layout (older tables are converted before this check).
void requireLayout(dbf::Table &table)
{
    bool fits = false;
    if (table.fieldCount() == FieldCount) {
        const char date = table.layout(DateField).type;
        const char time = table.layout(TimeField).type;
        // Time may be text or a number; tableFields creates it as text, and readDays reads either
        // kind with toInt.
        fits = date == 'C' && (time == 'C' || isNumeric(time))
            && isNumeric(table.layout(SessionsField).type);
    }
    // A wrong layout is thrown as Corrupt, so isDamage treats it like damage and withTable sets
    // the file aside.
    if (!fits)
        throw dbf::Error(dbf::ErrorKind::Corrupt, table.path(),
                         QStringLiteral("the table does not have the fields of the timekeeping "
                                        "records"));
}

// A negative count read from the table becomes 0, so a bad record cannot lower the totals.
qint64 nonNegative(qint64 value)
{
    return std::max<qint64>(value, 0);
}

TkDate::Reader readerFor(const QStringList &texts, const QDate &today)
{
    return TkDate::Reader(texts, today);
}

} // namespace

TimeKeeping::TimeKeeping(Session &session, DialogService &dialogs, Today today)
    : m_session(session)
    , m_dialogs(dialogs)
    , m_today(std::move(today))
{ }

QList<dbf::FieldSpec> TimeKeeping::tableFields()
{
    return {
        { QStringLiteral("Date"), 'C', 15 },    { QStringLiteral("Time"), 'C', 10 },
        { QStringLiteral("Sessions"), 'I', 4 }, { QStringLiteral("Spare1"), 'I', 4 },
        { QStringLiteral("Spare2"), 'C', 20 },  { QStringLiteral("Spare3"), 'C', 20 },
    };
}

QString TimeKeeping::tablePath() const
{
    // startUp fills tkTablePath; before that, tk.dbf in the data folder is used.
    if (!m_session.tkTablePath.isEmpty())
        return m_session.tkTablePath;
    return QDir(m_session.userDataFolder).filePath(QStringLiteral("tk.dbf"));
}

QDate TimeKeeping::today() const
{
    // Without a Today function the system date is used; tests supply a fixed one.
    return m_today ? m_today() : QDate::currentDate();
}

QString TimeKeeping::settingOr(const QString &key, const QString &defaultValue) const
{
    // Every setting of this class is read from the session's pairSection.
    return m_session.setting(m_session.pairSection, key, defaultValue);
}

int TimeKeeping::targetMinutes() const
{
    bool ok = false;
    const int minutes
        = settingOr(QStringLiteral("TkPracticeTime"), QString::number(DefaultTargetMinutes))
              .trimmed()
              .toInt(&ok);
    // For example, " 45 " gives 45, while "abc" or "-5" give DefaultTargetMinutes, 30.
    return ok && minutes >= 0 ? minutes : DefaultTargetMinutes;
}

// ---- start-up and the table itself -------------------------------------------------------------

TimeFigures TimeKeeping::startUp(const std::function<void()> &askTarget)
{
    // The path is reset to tk.dbf in the data folder here, overriding any earlier tkTablePath.
    m_session.tkTablePath = QDir(m_session.userDataFolder).filePath(QStringLiteral("tk.dbf"));
    const QString path = m_session.tkTablePath;
    // A value of "1" deletes the table and clears the setting, so the table counts as missing
    // below and the set-up question is asked.
    if (settingOr(QStringLiteral("Initialised"), QString()) == QLatin1String("1")) {
        QFile::remove(path);
        m_session.saveSetting(m_session.pairSection, QStringLiteral("Initialised"), QString());
    }

    auto enabled = [this] {
        return settingOr(QStringLiteral("TkEnabled"), QStringLiteral("1")) != QLatin1String("0");
    };
    // Existence is checked before askTarget, so the set-up window appears only when the table was
    // absent at start-up.
    const bool missing = !QFileInfo::exists(path);
    if (enabled() && missing && askTarget)
        askTarget();
    // The answer given in the set-up window counts from this start-up on.
    m_session.timeKeepingOn = enabled();
    if (m_session.timeKeepingOn)
        return addStudyTime(0); // which creates the missing table
    if (missing) {
        try {
            createTimeTable();
        } catch (const dbf::Error &error) {
            report(error);
        }
    }
    // With timekeeping off, figures() returns the "off" figures without opening the table.
    return figures();
}

void TimeKeeping::createTimeTable()
{
    const QString path = tablePath();
    // mkpath also succeeds when the folder already exists; the ads folder is made beside the
    // table's own folder.
    QDir().mkpath(QDir(m_session.userDataFolder).filePath(QStringLiteral("ads")));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The new table is closed at once; each operation opens it again through withTable.
    dbf::Table::create(path, tableFields(), m_session.databaseKey).close();
}

void TimeKeeping::prepare(const QString &path)
{
    // An existing file goes to convertOldLayout, which changes only tables with the old field
    // count.
    if (!QFileInfo::exists(path))
        createTimeTable();
    else
        convertOldLayout(path);
}

void TimeKeeping::convertOldLayout(const QString &path)
{
    std::vector<Day> rows;
    {
        dbf::Table old(path, dbf::OpenMode::ReadOnly, m_session.databaseKey);
        // Any other field count, including the current six, is left for requireLayout to judge.
        if (old.fieldCount() != OldFieldCount)
            return;
        for (bool more = old.first(); more; more = old.skip()) {
            if (old.isDeleted())
                continue;
            rows.push_back({ 0, old.field(OldDateField).text().trimmed(),
                             nonNegative(old.field(OldTimeField).toInt()),
                             nonNegative(old.field(OldSessionsField).toInt()) });
        }
    }
    QStringList texts;
    for (const Day &row : rows)
        texts << row.dateText;
    // One Reader is built from all the date texts, so every date of the table is read in the same
    // day/month order.
    const TkDate::Reader reader = readerFor(texts, today());

    // The converted table is written beside the old one and renamed over it only when complete,
    // so a failure leaves the old table as it was.
    const QString converted = path + QStringLiteral(".converting");
    {
        dbf::Table fresh = dbf::Table::create(converted, tableFields(), m_session.databaseKey);
        for (const Day &row : rows) {
            const QDate date = reader.read(row.dateText);
            fresh.appendStart();
            // A text that reads as no date is copied unchanged rather than dropped.
            fresh.field(DateField).assign(date.isValid() ? TkDate::write(date) : row.dateText);
            fresh.field(TimeField).assignNumber(row.seconds);
            // Sessions is a 4-byte integer field, so the count is capped at INT_MAX.
            fresh.field(SessionsField).assignNumber(std::min<qint64>(row.sessions, INT_MAX));
            fresh.append();
        }
        fresh.close();
    }
    std::error_code failure;
    // std::filesystem::rename replaces an existing file at the target, which QFile::rename does
    // not.
    std::filesystem::rename(QFile::encodeName(converted).toStdString(),
                            QFile::encodeName(path).toStdString(), failure);
    if (failure) {
        // The partial copy is removed, so a later conversion starts again from the untouched old
        // table.
        QFile::remove(converted);
        throw dbf::Error(dbf::ErrorKind::Io, path,
                         QStringLiteral("the converted table cannot replace the old one (%1)")
                             .arg(QString::fromStdString(failure.message())));
    }
}

std::vector<TimeKeeping::Day> TimeKeeping::readDays(dbf::Table &table) const
{
    std::vector<Day> days;
    days.reserve(std::size_t(table.recordCount()));
    for (bool more = table.first(); more; more = table.skip()) {
        if (table.isDeleted())
            continue;
        // The record number is kept so addStudyTime can go back to this record to rewrite it.
        days.push_back({ table.recordNumber(), table.field(DateField).text().trimmed(),
                         nonNegative(table.field(TimeField).toInt()),
                         nonNegative(table.field(SessionsField).toInt()) });
    }
    return days;
}

namespace {

QStringList dateTexts(const auto &days)
{
    QStringList texts;
    for (const auto &day : days)
        texts << day.dateText;
    return texts;
}

} // namespace

// Returns the first readable date in record order, not the earliest one; when no date is readable
// it returns today, which makes the day count 1.
QDate TimeKeeping::firstDate(const std::vector<Day> &days) const
{
    const TkDate::Reader reader = readerFor(dateTexts(days), today());
    for (const Day &day : days)
        if (const QDate date = reader.read(day.dateText); date.isValid())
            return date;
    return today();
}

TimeFigures TimeKeeping::figuresOf(const std::vector<Day> &days) const
{
    const QDate now = today();
    const TkDate::Reader reader = readerFor(dateTexts(days), now);
    TimeFigures figures;
    figures.on = true;
    figures.targetSeconds = qint64(targetMinutes()) * 60;
    // For example, a first date two days before today gives 3 days; a first date after today gives
    // a negative count, which is raised to 1.
    figures.days = std::max<qint64>(firstDate(days).daysTo(now) + 1, 1);
    for (const Day &day : days)
        figures.totalSeconds += day.seconds;
    // Only the last record is compared with today; when it holds another day, today's seconds stay
    // 0.
    if (!days.empty() && reader.read(days.back().dateText) == now)
        figures.todaySeconds = days.back().seconds;
    return figures;
}

// ---- guarded access ----------------------------------------------------------------------------

template<typename Work> bool TimeKeeping::withTable(bool writable, Work &&work)
{
    const QString path = tablePath();
    // The loop runs at most twice. After a file is set aside, prepare creates a fresh table on the
    // second pass, and any error on that pass is reported.
    for (int attempt = 0;; ++attempt) {
        try {
            prepare(path);
            dbf::Table table(path, writable ? dbf::OpenMode::ReadWrite : dbf::OpenMode::ReadOnly,
                             m_session.databaseKey);
            requireLayout(table);
            work(table);
            table.close();
            // A success clears the stored warning, so the same problem is told again if it
            // returns.
            m_session.timeKeepingWarning.clear();
            return true;
        } catch (const dbf::Error &error) {
            // Only a file is set aside; anything else in its place is reported and left alone.
            if (attempt == 0 && isDamage(error) && QFileInfo(path).isFile()) {
                if (!setAside(path, error))
                    return false;
                continue;
            }
            report(error);
            return false;
        }
    }
}

bool TimeKeeping::setAside(const QString &path, const dbf::Error &error)
{
    // For example, tk.dbf becomes tk.dbf.damaged-<today's date>, with -2, -3 and so on added while
    // that name is taken.
    const QString base = path + QStringLiteral(".damaged-") + TkDate::write(today());
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);

    // The learner is warned before the rename, and this message bypasses warnOnce, so it is shown
    // every time a file is set aside.
    m_dialogs.warning(messageTitle(),
                      QStringLiteral("The timekeeping records cannot be read.\n\n%1\n\nThe damaged "
                                     "file will be kept as %2 and timekeeping starts again with "
                                     "new records.")
                          .arg(error.message(), QFileInfo(aside).fileName()));
    if (QFile::rename(path, aside))
        return true;
    // After a failed rename, withTable gives up without retrying, and the file stays where it is.
    warnOnce(QStringLiteral("The damaged timekeeping file %1 cannot be moved aside, so no study "
                            "time can be recorded until it is moved or removed.")
                 .arg(QDir::toNativeSeparators(path)));
    return false;
}

void TimeKeeping::report(const dbf::Error &error)
{
    warnOnce(QStringLiteral("The timekeeping records cannot be read or written.\n\n%1")
                 .arg(error.message()));
}

void TimeKeeping::warnOnce(const QString &text)
{
    // A problem that stays is told once; the start of the program, each test and the end would
    // otherwise tell it again and again.
    if (text == m_session.timeKeepingWarning)
        return;
    // The text is stored before it is shown; only an exact repeat of the last text is held back.
    m_session.timeKeepingWarning = text;
    m_dialogs.warning(messageTitle(), text);
}

// ---- the operations
// ------------------------------------------------------------------------------

TimeFigures TimeKeeping::addStudyTime(int sessionValue)
{
    // With timekeeping off, the counted seconds stay in studySeconds and the table is not opened.
    if (!m_session.timeKeepingOn)
        return figures();

    const QDate now = today();
    // The amount is taken before the table is opened; after a success this same amount is
    // subtracted rather than the counter being set to zero.
    const qint64 seconds = m_session.studySeconds;
    std::vector<Day> days;
    const bool done = withTable(true, [&](dbf::Table &table) {
        days = readDays(table);
        const TkDate::Reader reader = readerFor(dateTexts(days), now);

        // Dates of older tables are rewritten in the fixed form, as they are read now.
        for (Day &day : days) {
            const QDate date = reader.read(day.dateText);
            // Only readable dates not already in yyyy-MM-dd form are rewritten; unreadable texts
            // stay as they are.
            if (date.isValid() && !TkDate::Reader::isWrittenForm(day.dateText)) {
                day.dateText = TkDate::write(date);
                table.go(day.recordNumber);
                table.field(DateField).assign(day.dateText);
            }
        }

        // When the last record holds another day or an unreadable date, a new record for today is
        // started at zero.
        if (days.empty() || reader.read(days.back().dateText) != now) {
            table.appendStart();
            table.field(DateField).assign(TkDate::write(now));
            table.field(TimeField).assignNumber(0);
            table.field(SessionsField).assignNumber(0);
            table.append();
            // The record number read right after append belongs to the new record, which go uses
            // below.
            days.push_back({ table.recordNumber(), TkDate::write(now), 0, 0 });
        }
        Day &last = days.back();
        last.seconds += seconds;
        // Seconds are not capped here; sessions are capped at INT_MAX to fit the 4-byte field.
        last.sessions = std::min<qint64>(last.sessions + sessionValue, INT_MAX);
        table.go(last.recordNumber);
        table.field(TimeField).assignNumber(last.seconds);
        table.field(SessionsField).assignNumber(last.sessions);
    });
    if (!done) {
        // On failure the figures show timekeeping on with the target but zero times, and
        // studySeconds keeps all of its seconds.
        TimeFigures unknown;
        unknown.on = true;
        unknown.targetSeconds = qint64(targetMinutes()) * 60;
        return unknown;
    }
    // Seconds counted while the table was worked on stay for the next time.
    m_session.studySeconds = qint16(m_session.studySeconds - seconds);
    return figuresOf(days);
}

TimeFigures TimeKeeping::figures()
{
    if (!m_session.timeKeepingOn)
        return TimeFigures {};
    std::vector<Day> days;
    // A failed read leaves days empty, so figuresOf gives zero totals and a day count of 1.
    withTable(false, [&](dbf::Table &table) { days = readDays(table); });
    return figuresOf(days);
}

bool TimeKeeping::hasRecords()
{
    bool any = false;
    // A table that cannot be read counts as having no records.
    withTable(false, [&](dbf::Table &table) { any = !readDays(table).empty(); });
    return any;
}

QList<TimeKeeping::DetailRow> TimeKeeping::details()
{
    const QStringList labels = {
        QStringLiteral("Date Started"),
        QStringLiteral("Time Passed"),
        QStringLiteral("Daily Time Target"),
        QStringLiteral("Today's Practice Time"),
        QStringLiteral("Total Practice Time"),
        QStringLiteral("Average Practice Time"),
        QStringLiteral("Balance"),
        QStringLiteral("Total Sessions"),
        QStringLiteral("Average Session Per Day"),
    };
    QList<DetailRow> rows;
    if (!m_session.timeKeepingOn) {
        // With timekeeping off, every value is the disabled text except Average Practice Time,
        // which is left empty.
        for (const QString &label : labels)
            rows.append({ label, label == labels[5] ? QString() : TimeText::disabled() });
        return rows;
    }

    std::vector<Day> days;
    withTable(false, [&](dbf::Table &table) { days = readDays(table); });
    const QDate now = today();
    const TkDate::Reader reader = readerFor(dateTexts(days), now);
    const TimeFigures figures = figuresOf(days);

    qint64 totalSessions = 0;
    qint64 recordedDays = 0;
    for (const Day &day : days) {
        totalSessions += day.sessions;
        const QDate date = reader.read(day.dateText);
        // Records dated after today are left out of the day count, while records with no readable
        // date are counted.
        if (!(date.isValid() && date > now))
            ++recordedDays;
    }
    // For example, 7 sessions over 2 recorded days give "3.50" with the locale's decimal sign;
    // with no sessions or no days the text is "0".
    const QString averageSessions = totalSessions > 0 && recordedDays > 0
        ? QLocale().toString(double(totalSessions) / double(recordedDays), 'f', 2)
        : QStringLiteral("0");
    const QString started
        = days.empty() ? QString() : QLocale().toString(firstDate(days), QLocale::ShortFormat);

    // The values follow the order of labels, which the loop pairs by index; the target row shows
    // the stored setting text.
    const QStringList values = {
        started,
        TimeText::timePassed(figures.days),
        settingOr(QStringLiteral("TkPracticeTime"), QString::number(DefaultTargetMinutes))
            + QStringLiteral(" minutes"),
        figures.todayText(),
        TimeText::clock(figures.totalSeconds),
        figures.overallText(),
        figures.stateText(),
        QString::number(totalSessions),
        averageSessions,
    };
    for (int i = 0; i < labels.size(); ++i)
        rows.append({ labels[i], values[i] });
    return rows;
}
