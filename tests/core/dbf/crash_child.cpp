// The process that CrashTest kills. It creates a table, prints "ready", then changes the table
// without end: appends, batches of edits and deletions, and, when asked to, packs and now and then
// an empty or a re-create. Those three rewrite the file and flush it to disk, so they take far
// longer than the rest and would be cut off by nearly every kill if every round ran them.
//
// A batch changes one to six records through one table object, each handed over by flush() or by
// moving the record pointer, and ends with commit() or close(): the batch reaches the file as one.
// Its line is "begin batch <commit | close> <change> …" with changes "edit <id> <version>" and
// "delete <id>".
//
// Before each operation it prints "begin <operation>", and once the operation is on disk (the
// append returned, the batch committed or the table closed) it prints "done". Each line goes out
// in a single write() to a pipe, which is atomic at this size, so the parent sees whole lines up
// to the moment of the kill.
//
//     dbf_crash_child <table> <seed> <0 = plain | 1 = encrypted> <0 | 1 = also rewrite>
//
// CrashTest.cpp expects each record to hold what fillRecord() puts there for its id and version.
//
// The second mode makes one change of several tables of a folder (TableSetReplacement) with a
// fault point armed, so that the process is cut off at exactly that step of the change:
//
//     dbf_crash_child multi <folder> <0 | 1 = encrypted> <fault point | none> <count> <table>…
//
// Each <table> is "<name>:copy" (every record's VERSION becomes 1, through a copy of the table),
// "<name>:create:<rows>" or "<name>:new:<rows>" (a new table of that many records at VERSION 1,
// ids from 1001, replacing the table or where there was none) or "<name>:remove". The folder is
// opened first as the program opens it. "done" is printed once the change is made.
#include "core/dbf/FaultPoints.h"
#include "core/dbf/Table.h"
#include "core/dbf/TableSetReplacement.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

using dbf::DatabaseKey;
using dbf::OpenMode;
using dbf::Table;

namespace {

const QList<dbf::FieldSpec> Fields = {
    { "ID", 'I', 4 },    { "NAME", 'C', 24 }, { "WORD", 'W', 40 },
    { "COUNT", 'N', 7 }, { "FLAG", 'L', 1 },
};

// Upper bound on the work, in case no one kills this process.
constexpr int MaxOperations = 200000;

void say(const std::string &line)
{
    const std::string out = line + '\n';
    std::size_t written = 0;
    while (written < out.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, out.data() + written, out.size() - written);
        if (n <= 0)
            std::_Exit(3);
        written += std::size_t(n);
    }
}

void fillRecord(Table &t, int id, int version)
{
    t.field("ID").assignNumber(id);
    t.field("NAME").assign(QStringLiteral("id %1 v%2").arg(id).arg(version));
    t.field("WORD").assign(QStringLiteral("слово %1·%2").arg(id).arg(version));
    t.field("COUNT").assignNumber(version);
    t.field("FLAG").assignFlag(version % 2 == 1);
}

struct Record
{
    int id;
    int version;
    bool deleted;
};

class Worker
{
public:
    Worker(QString path, std::uint32_t seed, bool encrypted, bool rewrites)
        : m_path(std::move(path))
        , m_random(seed)
        , m_rewrites(rewrites)
    {
        if (encrypted)
            m_key = DatabaseKey::fromText(QStringLiteral("the crash test's own database key"));
        m_table.emplace(Table::create(m_path, Fields, m_key));
    }

    void run()
    {
        say("ready");
        for (int i = 0; i < MaxOperations; ++i)
            step();
    }

private:
    int pick(int below) { return int(std::uniform_int_distribution<int>(0, below - 1)(m_random)); }

    // The position of a random record that is not marked deleted; 0 when there is none.
    int pickLive()
    {
        // A few random tries first: scanning thousands of records before every operation would
        // leave a gap between operations where most kills would land.
        for (int attempt = 0; attempt < 8 && !m_records.empty(); ++attempt) {
            const int position = pick(int(m_records.size())) + 1;
            if (!m_records[std::size_t(position - 1)].deleted)
                return position;
        }
        std::vector<int> live;
        for (std::size_t i = 0; i < m_records.size(); ++i)
            if (!m_records[i].deleted)
                live.push_back(int(i) + 1);
        return live.empty() ? 0 : live[std::size_t(pick(int(live.size())))];
    }

    // Hands the changed current record to the table, by flush() or by moving the pointer.
    void handOver()
    {
        if (pick(2) == 0)
            m_table->flush();
        else
            m_table->skip(pick(2) == 0 ? 1 : -1);
    }

    void batch()
    {
        const bool close = pick(2) == 0;
        struct Change
        {
            int position;
            bool remove;
            int version;
        };
        std::vector<Change> changes;
        std::string line = std::string("begin batch ") + (close ? "close" : "commit");
        std::vector<Record> after = m_records;
        for (int i = pick(6); i >= 0; --i) {
            const int position = pickLive();
            if (position == 0)
                break;
            Record &r = after[std::size_t(position - 1)];
            const bool remove = pick(3) == 0;
            if (remove) {
                line += " delete " + std::to_string(r.id);
                r.deleted = true;
            } else {
                line += " edit " + std::to_string(r.id) + ' ' + std::to_string(++r.version);
            }
            changes.push_back({ position, remove, r.version });
            if (remove)
                m_records[std::size_t(position - 1)].deleted = true; // not picked again
        }
        m_records = after; // the table as it is once the batch is done
        say(line);
        for (const Change &c : changes) {
            m_table->go(c.position);
            if (c.remove)
                m_table->deleteRecord();
            else
                fillRecord(*m_table, m_records[std::size_t(c.position - 1)].id, c.version);
            handOver();
        }
        if (close) {
            m_table->close();
            m_table.reset();
        } else {
            m_table->commit();
        }
    }

    void step()
    {
        if (!m_table)
            m_table.emplace(m_path, OpenMode::ReadWrite, m_key);
        const int position = pickLive();
        const int roll = position == 0 ? 0 : pick(m_rewrites ? 100 : 86);
        if (roll < 38) {
            const int id = m_nextId++;
            say("begin append " + std::to_string(id));
            m_table->appendStart();
            fillRecord(*m_table, id, 0);
            m_table->append();
            m_records.push_back({ id, 0, false });
        } else if (roll < 86) {
            batch();
        } else if (roll < 96) {
            say("begin pack");
            m_table->pack();
            std::erase_if(m_records, [](const Record &r) { return r.deleted; });
        } else if (roll < 98) {
            say("begin empty");
            m_table->empty();
            m_records.clear();
        } else {
            say("begin create");
            m_table.reset();
            m_table.emplace(Table::create(m_path, Fields, m_key));
            m_records.clear();
        }
        say("done");
    }

    QString m_path;
    std::mt19937 m_random;
    bool m_rewrites;
    std::optional<DatabaseKey> m_key;
    std::optional<Table> m_table;
    std::vector<Record> m_records; // what the table holds, in record order
    int m_nextId = 1;
};

const QList<dbf::FieldSpec> MultiFields = {
    { "ID", 'I', 4 },
    { "VERSION", 'N', 7 },
    { "WORD", 'W', 40 },
};

int multiTableChange(int argc, char **argv)
{
    if (argc < 7)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[2]);
    std::optional<DatabaseKey> key;
    if (argv[3][0] == '1')
        key = DatabaseKey::fromText(QStringLiteral("the crash test's own database key"));
    dbf::TableSetReplacement::finishInterrupted(folder);
    if (std::string(argv[4]) != "none")
        dbf::FaultPoints::arm(argv[4], std::atoi(argv[5]));

    dbf::TableSetReplacement change(folder);
    for (int i = 6; i < argc; ++i) {
        const QStringList spec = QString::fromLocal8Bit(argv[i]).split(QLatin1Char(':'));
        const QString target = folder + QLatin1Char('/') + spec.value(0);
        const QString &kind = spec.value(1);
        if (kind == u"copy") {
            Table t(change.copy(target), OpenMode::ReadWrite, key);
            for (bool more = t.first(); more; more = t.skip())
                t.field("VERSION").assignNumber(1);
            t.close();
        } else if (kind == u"create" || kind == u"new") {
            Table t = Table::create(change.replace(target), MultiFields, key);
            for (int id = 1001; id <= 1000 + spec.value(2).toInt(); ++id) {
                t.appendStart();
                t.field("ID").assignNumber(id);
                t.field("VERSION").assignNumber(1);
                t.field("WORD").assign(QStringLiteral("слово %1").arg(id));
                t.append();
            }
            t.close();
        } else if (kind == u"remove") {
            change.remove(target);
        } else {
            return 2;
        }
    }
    change.commit();
    say("done");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::string(argv[1]) == "multi") {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        try {
            return multiTableChange(argc, argv);
        } catch (const std::exception &e) {
            say(std::string("error ") + e.what());
            return 1;
        }
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <table> <seed> <0|1 encrypted> <0|1 rewrites>\n", argv[0]);
        return 2;
    }
    // Die with the test, and leave room in the pipe so the parent's reading never holds us up.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    try {
        Worker worker(QString::fromLocal8Bit(argv[1]), std::uint32_t(std::stoul(argv[2])),
                      argv[3][0] == '1', argv[4][0] == '1');
        worker.run();
    } catch (const std::exception &e) {
        say(std::string("error ") + e.what());
        return 1;
    }
    return 0;
}
