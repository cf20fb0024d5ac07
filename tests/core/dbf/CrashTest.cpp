// Also: a process that changes several tables of a folder as one change is cut off at each step of
// that change in turn; after the folder is opened again every table must be as it was before or
// every table as it is after, with no temporary file left (see MultiTableChange below).
//
// A process that keeps changing a table is killed at a random moment; the table it leaves must
// open and hold every operation the process reported done, plus the one it was in the middle of
// either not at all or completely: every record exactly as it was before that operation or as it
// is after it. The process (crash_child.cpp) prints "begin <operation>" before and "done" after
// each operation, so its output up to the kill says what the table must hold.
#include "core/dbf/FaultPoints.h"
#include "core/dbf/Table.h"
#include "core/dbf/TableSetReplacement.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <thread>

using dbf::DatabaseKey;
using dbf::OpenMode;
using dbf::Table;

namespace {

constexpr int Rounds = 50;
constexpr int MaxKillDelayMicroseconds = 30000;
const QString TableName = QStringLiteral("words.dbf");

// A round's seed depends only on its number, so a failing round runs the same operations again;
// DBF_CRASH_ROUND=<number> runs only that round, DBF_CRASH_ROUNDS=<count> that many rounds.
std::uint32_t seedOf(int round)
{
    return 0x6C055A00u + std::uint32_t(round) * 2654435761u;
}

DatabaseKey crashKey()
{
    return DatabaseKey::fromText(QStringLiteral("the crash test's own database key"));
}

// One record as read back. The child fills record `id` at `version` with these values.
struct Row
{
    int id = 0;
    QString name;
    QString word;
    std::int64_t count = 0;
    bool flag = false;
    bool deleted = false;

    bool operator==(const Row &) const = default;
};

Row expectedRow(int id, int version, bool deleted)
{
    return { id,
             QStringLiteral("id %1 v%2").arg(id).arg(version),
             QStringLiteral("слово %1·%2").arg(id).arg(version),
             version,
             version % 2 == 1,
             deleted };
}

std::string describe(const Row &r)
{
    return QStringLiteral("{id %1, name \"%2\", word \"%3\", count %4, flag %5%6}")
        .arg(r.id)
        .arg(r.name, r.word)
        .arg(r.count)
        .arg(QLatin1Char(r.flag ? 'T' : 'F'))
        .arg(r.deleted ? QStringLiteral(", deleted") : QString())
        .toStdString();
}

// Where two record lists part, for the failure message.
std::string difference(const std::vector<Row> &actual, const std::vector<Row> &expected)
{
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    std::string out
        = std::to_string(actual.size()) + " records, expected " + std::to_string(expected.size());
    if (i < actual.size() || i < expected.size()) {
        out += "; record " + std::to_string(i + 1) + " is ";
        out += i < actual.size() ? describe(actual[i]) : std::string("missing");
        out += ", expected ";
        out += i < expected.size() ? describe(expected[i]) : std::string("none");
    }
    return out;
}

struct Record
{
    int id;
    int version;
    bool deleted;
};

// The table as the reported operations leave it.
class Model
{
public:
    // Applies "append <id>", "batch <commit | close> [edit <id> <version> | delete <id>]…",
    // "pack", "empty" or "create"; false for an operation it does not know.
    bool apply(const QString &operation)
    {
        const QStringList words = operation.split(QLatin1Char(' '));
        const QString &verb = words.value(0);
        if (verb == u"append" && words.size() == 2) {
            m_records.push_back({ words[1].toInt(), 0, false });
            return true;
        }
        if (verb == u"batch" && words.size() >= 2) {
            for (qsizetype i = 2; i < words.size();) {
                Record *r = find(words.value(i + 1).toInt());
                if (!r)
                    return false;
                if (words[i] == u"edit" && i + 2 < words.size()) {
                    r->version = words[i + 2].toInt();
                    i += 3;
                } else if (words[i] == u"delete") {
                    r->deleted = true;
                    i += 2;
                } else {
                    return false;
                }
            }
            return true;
        }
        if (verb == u"pack" && words.size() == 1) {
            std::erase_if(m_records, [](const Record &r) { return r.deleted; });
            return true;
        }
        if ((verb == u"empty" || verb == u"create") && words.size() == 1) {
            m_records.clear();
            return true;
        }
        return false;
    }

    std::vector<Row> rows() const
    {
        std::vector<Row> out;
        for (const Record &r : m_records)
            out.push_back(expectedRow(r.id, r.version, r.deleted));
        return out;
    }

private:
    Record *find(int id)
    {
        for (Record &r : m_records)
            if (r.id == id)
                return &r;
        return nullptr;
    }

    std::vector<Record> m_records;
};

bool rewritesTheFile(const QString &operation)
{
    return operation == u"pack" || operation == u"empty" || operation == u"create";
}

std::vector<Row> readRows(const QString &path, const std::optional<DatabaseKey> &key)
{
    Table t(path, OpenMode::ReadOnly, key);
    std::vector<Row> rows;
    for (bool more = t.first(); more; more = t.skip())
        rows.push_back({ int(t.field("ID").toInt()), t.field("NAME").text().trimmed(),
                         t.field("WORD").text(), t.field("COUNT").toInt(), t.field("FLAG").toBool(),
                         t.isDeleted() });
    return rows;
}

std::string tail(const QStringList &lines, int count)
{
    std::string out;
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - count); i < lines.size(); ++i)
        out += "\n    " + lines[i].toStdString();
    return out;
}

// The rounds' tables live in memory where there is a memory file system: flushing to disk costs
// nothing there, so the kills land in the writes themselves, spread over every step of a change,
// rather than nearly always in a flush. What a killed process leaves is the same either way.
QString roundFolderTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/dbf_crash-XXXXXX");
}

struct Outcome
{
    int done = 0;
    QString inFlight; // the operation cut off by the kill, empty if none was
};

// Starts the child on a new table, kills it `delay` after it is ready and checks the table.
Outcome runRound(std::uint32_t seed, bool encrypted, bool rewrites, std::chrono::microseconds delay)
{
    Outcome outcome;
    const QTemporaryDir dir(roundFolderTemplate());
    if (!dir.isValid()) {
        ADD_FAILURE() << "cannot create a folder for the round";
        return outcome;
    }
    const QString path = dir.filePath(TableName);
    const std::optional<DatabaseKey> key = encrypted ? std::optional(crashKey()) : std::nullopt;

    QProcess child;
    child.start(QStringLiteral(DBF_CRASH_CHILD),
                { path, QString::number(seed), QString::number(int(encrypted)),
                  QString::number(int(rewrites)) });
    if (!child.waitForStarted(10000)) {
        ADD_FAILURE() << "the child did not start: " << child.errorString().toStdString();
        return outcome;
    }
    QByteArray output;
    while (!output.startsWith("ready\n")) {
        if (!child.waitForReadyRead(10000)) {
            ADD_FAILURE() << "the child never got ready: "
                          << child.readAllStandardError().toStdString();
            return outcome;
        }
        output += child.readAllStandardOutput();
    }
    std::this_thread::sleep_for(delay);
    ::kill(pid_t(child.processId()), SIGKILL);
    if (!child.waitForFinished(10000)) {
        ADD_FAILURE() << "the child did not end after SIGKILL";
        return outcome;
    }
    output += child.readAllStandardOutput();
    if (child.exitStatus() != QProcess::CrashExit)
        ADD_FAILURE() << "the child ended before the kill, exit code " << child.exitCode() << ": "
                      << child.readAllStandardError().toStdString();

    // Replay the log. Lines are written whole, so a cut can only fall between them.
    const QStringList lines
        = QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    SCOPED_TRACE("the child's last lines:" + tail(lines, 6));
    Model done;
    std::optional<QString> inFlight;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.startsWith(u"begin ") && !inFlight) {
            inFlight = line.mid(6);
        } else if (line == u"done" && inFlight) {
            if (!done.apply(*inFlight)) {
                ADD_FAILURE() << "cannot follow the child's line begin " << inFlight->toStdString();
                return outcome;
            }
            inFlight.reset();
            ++outcome.done;
        } else {
            ADD_FAILURE() << "unexpected line from the child: " << line.toStdString();
            return outcome;
        }
    }
    outcome.inFlight = inFlight.value_or(QString());

    std::vector<Row> actual;
    try {
        actual = readRows(path, key);
    } catch (const dbf::Error &e) {
        ADD_FAILURE() << "the table does not open after the kill: " << e.what();
        return outcome;
    }
    const std::vector<Row> without = done.rows();
    std::optional<std::vector<Row>> with;
    if (inFlight) {
        Model complete = done;
        if (!complete.apply(*inFlight)) {
            ADD_FAILURE() << "cannot follow the child's line begin " << inFlight->toStdString();
            return outcome;
        }
        with = complete.rows();
    }
    if (actual != without && actual != with) {
        ADD_FAILURE() << "the table is neither without the cut-off operation ("
                      << difference(actual, without) << ") nor with it ("
                      << (with ? difference(actual, *with) : std::string("there was none")) << ")";
    }

    // Beside the table there may be the temporary file of a cut-off rewrite, nothing else: the
    // journal of a cut-off batch was acted on and removed when the table was opened.
    const QRegularExpression temporary(QStringLiteral("^\\.words\\.dbf\\.[A-Za-z0-9]{6}$"));
    QStringList stray
        = QDir(dir.path())
              .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_TRUE(stray.removeOne(TableName)) << "the table file is gone";
    if (inFlight && rewritesTheFile(*inFlight) && stray.size() == 1
        && temporary.match(stray[0]).hasMatch())
        stray.clear();
    EXPECT_TRUE(stray.isEmpty()) << "stray files: " << stray.join(u' ').toStdString();

    // And the table takes new records as usual.
    try {
        {
            Table t(path, OpenMode::ReadWrite, key);
            t.appendStart();
            t.field("ID").assignNumber(-1);
            t.append();
        }
        const std::vector<Row> after = readRows(path, key);
        EXPECT_EQ(after.size(), actual.size() + 1);
        EXPECT_TRUE(!after.empty() && after.back().id == -1) << "the appended record is missing";
    } catch (const dbf::Error &e) {
        ADD_FAILURE() << "cannot append after the kill: " << e.what();
    }
    return outcome;
}

TEST(CrashDurability, KilledWriterLeavesTheDoneOperationsAndAtMostTheCutOffOne)
{
    std::map<QString, int> cutOff; // operation kind -> rounds it was cut off in
    int doneTotal = 0;
    bool one = false;
    const int only = qEnvironmentVariableIntValue("DBF_CRASH_ROUND", &one);
    bool counted = false;
    const int rounds = qEnvironmentVariableIntValue("DBF_CRASH_ROUNDS", &counted);
    for (int round = one ? only : 0; round < (one           ? only + 1
                                                  : counted ? rounds
                                                            : Rounds);
         ++round) {
        const std::uint32_t seed = seedOf(round);
        std::mt19937 random(seed);
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<int>(0, MaxKillDelayMicroseconds)(random));
        // Packs, empties and re-creates flush to disk and take far longer than the other
        // operations; every other pair of rounds leaves them out so that kills also land in
        // appends and edits.
        const bool encrypted = round % 2 == 1;
        const bool rewrites = round % 4 < 2;
        SCOPED_TRACE(
            QStringLiteral("round %1, seed %2, %3 table%4, killed %5 µs after it was ready")
                .arg(round)
                .arg(seed)
                .arg(encrypted ? QStringLiteral("encrypted") : QStringLiteral("plain"))
                .arg(rewrites ? QStringLiteral(" with rewrites") : QString())
                .arg(delay.count())
                .toStdString());
        const Outcome outcome = runRound(seed, encrypted, rewrites, delay);
        doneTotal += outcome.done;
        ++cutOff[outcome.inFlight.isEmpty() ? QStringLiteral("nothing")
                                            : outcome.inFlight.section(u' ', 0, 0)];
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(doneTotal, 0) << "the child never finished an operation";
    std::cout << doneTotal << " operations done; cut off:";
    for (const auto &[kind, count] : cutOff)
        std::cout << ' ' << kind.toStdString() << ' ' << count;
    std::cout << '\n';
}

} // namespace

namespace {

// ---- changes of several tables ------------------------------------------------------------------

constexpr int MultiTableRounds = 24;

const QList<dbf::FieldSpec> MultiFields = {
    { "ID", 'I', 4 },
    { "VERSION", 'N', 7 },
    { "WORD", 'W', 40 },
};

// One table of a change: how the change treats it and how many records it has before and after.
struct TablePlan
{
    QString name;
    QString kind; // copy, create, new (no table before), remove
    int before = 0; // records before; 0 for a new table
    int after = 0; // records after; 0 when removed
};

struct Plan
{
    bool encrypted = false;
    std::vector<TablePlan> tables;
};

Plan planOf(std::uint32_t seed)
{
    std::mt19937 random(seed);
    const auto pick
        = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    Plan plan;
    plan.encrypted = pick(2) == 1;
    const int count = 2 + pick(5); // 2 to 6 tables, as an import or a restore of a few
    static const char *const kinds[] = { "copy", "create", "new", "remove" };
    for (int i = 0; i < count; ++i) {
        TablePlan t;
        // The first two are copied, as an import's tables are, so every change has a copy.
        t.kind = QString::fromLatin1(kinds[i < 2 ? 0 : pick(4)]);
        t.name
            = (t.kind == u"new" ? QStringLiteral("n%1.dbf") : QStringLiteral("t%1.dbf")).arg(i + 1);
        t.before = t.kind == u"new" ? 0 : 1 + pick(30);
        t.after = t.kind == u"copy" ? t.before : t.kind == u"remove" ? 0 : 1 + pick(30);
        plan.tables.push_back(t);
    }
    return plan;
}

// Where the child is cut off: a fault point and the how-manieth time it is reached ("none": the
// change runs to its end), and whether the change counts as made by then.
struct Step
{
    QString point;
    int count = 1;
    bool made = false;
};

std::vector<Step> stepsOf(const Plan &plan)
{
    const QString rename = QString::fromLatin1(dbf::FaultPoints::ChangeRename);
    std::vector<Step> steps = {
        { QString::fromLatin1(dbf::FaultPoints::TableWrite), 1, false }, // a copy being changed
        { QString::fromLatin1(dbf::FaultPoints::ChangeCopiesWritten), 1, false },
        { QString::fromLatin1(dbf::FaultPoints::ChangeRecordWrite), 1, false },
    };
    for (int k = 1; k <= int(plan.tables.size()); ++k)
        steps.push_back({ rename, k, true });
    steps.push_back({ QString::fromLatin1(dbf::FaultPoints::ChangeRecordRemoval), 1, true });
    steps.push_back({ QStringLiteral("none"), 0, true });
    return steps;
}

void writeTable(const QString &path, int rows, const std::optional<DatabaseKey> &key)
{
    Table t = Table::create(path, MultiFields, key);
    for (int id = 1; id <= rows; ++id) {
        t.appendStart();
        t.field("ID").assignNumber(id);
        t.field("VERSION").assignNumber(0);
        t.field("WORD").assign(QStringLiteral("слово %1").arg(id));
        t.append();
    }
    t.close();
}

enum class State { Before, After, Neither };

// What a table of the plan holds: as before the change, as after it, or neither.
State stateOf(const QString &folder, const TablePlan &t, const std::optional<DatabaseKey> &key)
{
    const QString path = folder + QLatin1Char('/') + t.name;
    const bool present = QFileInfo::exists(path);
    const bool presentBefore = t.kind != u"new";
    const bool presentAfter = t.kind != u"remove";
    if (!present)
        return !presentBefore ? State::Before : !presentAfter ? State::After : State::Neither;
    std::vector<std::pair<int, int>> rows; // id, version
    try {
        Table table(path, OpenMode::ReadOnly, key);
        for (bool more = table.first(); more; more = table.skip()) {
            const int id = int(table.field("ID").toInt());
            if (table.field("WORD").text() != QStringLiteral("слово %1").arg(id))
                return State::Neither;
            rows.emplace_back(id, int(table.field("VERSION").toInt()));
        }
    } catch (const dbf::Error &) {
        return State::Neither;
    }
    const auto holds = [&](int count, int firstId, int version) {
        if (int(rows.size()) != count)
            return false;
        for (int i = 0; i < count; ++i)
            if (rows[std::size_t(i)] != std::pair(firstId + i, version))
                return false;
        return true;
    };
    if (presentBefore && holds(t.before, 1, 0))
        return State::Before;
    if (presentAfter && holds(t.after, t.kind == u"copy" ? 1 : 1001, 1))
        return State::After;
    return State::Neither;
}

struct MultiOutcome
{
    bool halfApplied = false;
    bool leftovers = false;
};

MultiOutcome runMultiRound(const Plan &plan, const Step &step)
{
    MultiOutcome outcome;
    const QTemporaryDir dir(roundFolderTemplate());
    if (!dir.isValid()) {
        ADD_FAILURE() << "cannot create a folder for the round";
        return outcome;
    }
    const std::optional<DatabaseKey> key
        = plan.encrypted ? std::optional(crashKey()) : std::nullopt;
    QStringList arguments
        = { QStringLiteral("multi"), dir.path(), QString::number(int(plan.encrypted)), step.point,
            QString::number(step.count) };
    for (const TablePlan &t : plan.tables) {
        if (t.kind != u"new")
            writeTable(dir.filePath(t.name), t.before, key);
        arguments << t.name + QLatin1Char(':') + t.kind
                + (t.kind == u"create" || t.kind == u"new" ? QStringLiteral(":%1").arg(t.after)
                                                           : QString());
    }
    // A table outside the change, which must stay as it is.
    writeTable(dir.filePath(QStringLiteral("keep.dbf")), 3, key);

    QProcess child;
    child.start(QStringLiteral(DBF_CRASH_CHILD), arguments);
    if (!child.waitForFinished(30000)) {
        ADD_FAILURE() << "the child did not end: " << child.errorString().toStdString();
        return outcome;
    }
    const QByteArray output = child.readAllStandardOutput();
    if (step.point == u"none") {
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0
            || output != "done\n")
            ADD_FAILURE() << "the change failed: " << output.toStdString()
                          << child.readAllStandardError().toStdString();
    } else if (child.exitStatus() != QProcess::CrashExit) {
        ADD_FAILURE() << "the child was not cut off: " << output.toStdString()
                      << child.readAllStandardError().toStdString();
    }

    // The next start opens the folder, which finishes or undoes the change.
    try {
        dbf::TableSetReplacement::finishInterrupted(dir.path());
    } catch (const dbf::Error &e) {
        ADD_FAILURE() << "the folder does not open after the cut: " << e.what();
        outcome.halfApplied = true;
        return outcome;
    }
    std::vector<State> states;
    QString report;
    for (const TablePlan &t : plan.tables) {
        states.push_back(stateOf(dir.path(), t, key));
        report += QStringLiteral(" %1 (%2): %3")
                      .arg(t.name, t.kind,
                           states.back() == State::Before      ? QStringLiteral("before")
                               : states.back() == State::After ? QStringLiteral("after")
                                                               : QStringLiteral("neither"));
    }
    const State wanted = step.made ? State::After : State::Before;
    const bool all
        = std::all_of(states.begin(), states.end(), [&](State s) { return s == states.front(); });
    outcome.halfApplied = !all || states.front() == State::Neither;
    EXPECT_FALSE(outcome.halfApplied) << "the tables are half changed:" << report.toStdString();
    EXPECT_TRUE(outcome.halfApplied || states.front() == wanted)
        << "the change is " << (wanted == State::After ? "not made" : "made")
        << " although it was cut off " << (step.made ? "after" : "before")
        << " its record was written:" << report.toStdString();
    EXPECT_EQ(
        stateOf(dir.path(), { QStringLiteral("keep.dbf"), QStringLiteral("copy"), 3, 3 }, key),
        State::Before)
        << "a table outside the change changed";

    QStringList stray
        = QDir(dir.path())
              .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    stray.removeOne(QStringLiteral("keep.dbf"));
    for (const TablePlan &t : plan.tables)
        stray.removeOne(t.name);
    outcome.leftovers = !stray.isEmpty();
    EXPECT_TRUE(stray.isEmpty()) << "left over: " << stray.join(u' ').toStdString();
    return outcome;
}

TEST(CrashDurability, MultiTableChangeCutOffAtEachStepIsAllBeforeOrAllAfter)
{
    bool counted = false;
    const int wanted = qEnvironmentVariableIntValue("DBF_CRASH_ROUNDS", &counted);
    const int rounds = counted ? wanted : MultiTableRounds;
    int done = 0;
    int halfApplied = 0;
    int leftovers = 0;
    // Each plan is cut off at every one of its steps in turn, then the next plan follows.
    for (int group = 0; done < rounds; ++group) {
        const std::uint32_t seed = seedOf(100000 + group);
        const Plan plan = planOf(seed);
        const std::vector<Step> steps = stepsOf(plan);
        for (std::size_t i = 0; i < steps.size() && done < rounds; ++i, ++done) {
            SCOPED_TRACE(QStringLiteral("plan %1 (seed %2), %3 tables, cut off at %4 #%5")
                             .arg(group)
                             .arg(seed)
                             .arg(plan.tables.size())
                             .arg(steps[i].point)
                             .arg(steps[i].count)
                             .toStdString());
            const MultiOutcome outcome = runMultiRound(plan, steps[i]);
            halfApplied += int(outcome.halfApplied);
            leftovers += int(outcome.leftovers);
        }
    }
    std::cout << "multi_table_rounds " << done << "\nmulti_table_half_applied " << halfApplied
              << "\nmulti_table_leftovers " << leftovers << '\n';
}

} // namespace
