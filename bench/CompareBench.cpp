/*
 * Measures the compare window's opening count. It fills every listed category table in a work
 * folder, marks some records Compared and remembers how many per table. It then times
 * CompareWords::countAll over the session against readWholeFile on the same files, keeping the
 * fastest of the rounds. It prints both times and their ratio, and fails when the per-category
 * counts differ from the marks or problems are reported.
 */
#include "CompareBench.h"

#include "BenchSupport.h"
#include "RecountBench.h"

#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "study/compare/CompareWords.h"
#include "words/CategoryLayout.h"

#include <QDir>
#include <QTextStream>

#include <limits>
#include <vector>

namespace bench {

namespace L = CategoryLayout;

int runCompareBench(const CompareBenchOptions &options, QTextStream &out, QTextStream &err)
{
    WorkFolder work(options.folder, err);
    if (!work.isValid())
        return 2;
    Session session;
    session.userDataFolder = work.path();

    err << "creating 17 category tables of " << options.records << " words in " << work.path()
        << Qt::endl;
    QStringList paths;
    QList<int> expected;
    for (int index = 1; index <= L::ListedCount; ++index) {
        const L::Category &category = L::byIndex(index);
        const QString path = QDir(work.path()).filePath(category.fileName());
        fillCategoryTable(path, category, options.records, session.databaseKey);
        // Every (index + 1)th word has been recorded.
        dbf::Table table(path, dbf::OpenMode::ReadWrite, session.databaseKey);
        int compared = 0;
        for (bool more = table.first(); more; more = table.skip()) {
            // For index 1 every record whose number is even is marked, for index 2 every multiple
            // of 3, so each table gets a different count.
            if (table.recordNumber() % (index + 1) == 0) {
                table.field(L::Compared).assign(L::Yes);
                ++compared;
            }
        }
        table.close();
        paths << path;
        expected << compared;
    }

    const std::optional<dbf::DatabaseKey> key = session.databaseKey;
    std::vector<char> buffer;
    auto readAll = [&] {
        for (const QString &path : paths)
            readWholeFile(path, buffer, true, key);
    };
    CompareWords::Counts counts;
    readAll(); // the warm-up brings the files into the page cache
    // The first count also runs untimed, so both timed measurements start from the same warm
    // state.
    counts = CompareWords::countAll(session);
    double countMs = std::numeric_limits<double>::max();
    double readMs = std::numeric_limits<double>::max();
    // At least one round runs even when rounds is zero or negative, so both minima get a real
    // value.
    for (int i = 0; i < std::max(1, options.rounds); ++i) {
        readMs = std::min(readMs, onceMs(readAll));
        countMs = std::min(countMs, onceMs([&] { counts = CompareWords::countAll(session); }));
    }
    out << "tables: " << paths.size() << Qt::endl;
    out << "records_per_table: " << options.records << Qt::endl;
    out << "recorded: " << counts.total << Qt::endl;
    out << "count_ms: " << oneDecimal(countMs) << Qt::endl;
    out << "read_ms: " << oneDecimal(readMs) << Qt::endl;
    out << "compare_count_ratio: " << twoDecimals(countMs / readMs) << Qt::endl;
    // The check comes after the figures are printed, so a wrong count still shows its timings.
    if (counts.categories != expected || !counts.problems.isEmpty()) {
        err << "FAILED: the count differs from the words marked" << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace bench
