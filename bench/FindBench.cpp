/*
 * Benchmarks the Find window's search. It fills the listed category tables and rem.dbf with the
 * same number of sample words. It then times WordFinder::search plus loading the results into a
 * FindResultsModel, for a View All query and a two-letter query, each against readWholeFile over
 * the same files. The session points both data folders at the work folder and sets the language
 * pair. The fastest rounds are printed with the ratios, and the counts are checked afterwards.
 */
#include "FindBench.h"

#include "BenchSupport.h"
#include "RecountBench.h"

#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "words/CategoryLayout.h"
#include "words/WordFinder.h"
#include "words/ui/FindResultsModel.h"

#include <QDir>
#include <QTextStream>

#include <limits>
#include <optional>
#include <vector>

namespace bench {

namespace {

namespace L = CategoryLayout;

// rem.dbf with `records` removed words.
void fillRemovedWords(const QString &path, int records, const dbf::DatabaseKey &key)
{
    dbf::Table t = dbf::Table::create(path, L::removedWordsTable(), key);
    constexpr int WordCount = int(std::size(SampleWords));
    for (int n = 1; n <= records; ++n) {
        // n starts at 1, so the first removed word is "el pan", and the sample list wraps every 40
        // records.
        const SampleWord &w = SampleWords[n % WordCount];
        t.appendStart();
        // Field 1 takes the English side and field 2 the Spanish one.
        t.field(1).assign(QString::fromUtf8(w.secondary));
        t.field(2).assign(QString::fromUtf8(w.primary));
        t.append();
    }
    t.close();
}

} // namespace

int runFindBench(const FindBenchOptions &options, QTextStream &out, QTextStream &err)
{
    WorkFolder work(options.folder, err);
    if (!work.isValid())
        return 2;
    const QString folder = work.path();
    Session session;
    session.userDataFolder = folder;
    session.programParent = folder;
    session.primaryLanguage = QStringLiteral("English");
    session.learningLanguage = QStringLiteral("Spanish");
    const dbf::DatabaseKey key = session.databaseKey;

    err << "creating 17 category tables and rem.dbf of " << options.records << " words in "
        << folder << Qt::endl;
    QStringList paths;
    for (int i = 1; i <= L::ListedCount; ++i) {
        const L::Category &category = L::byIndex(i);
        paths << QDir(folder).filePath(category.fileName());
        fillCategoryTable(paths.last(), category, options.records, key);
    }
    paths << QDir(folder).filePath(L::RemovedWordsFile);
    fillRemovedWords(paths.last(), options.records, key);
    out << "tables: " << paths.size() << Qt::endl;
    out << "records_per_table: " << options.records << Qt::endl;

    // readWholeFile takes an optional key; this copy always holds the session key.
    const std::optional<dbf::DatabaseKey> readKey = key;
    std::vector<char> buffer;
    auto readAll = [&] {
        for (const QString &path : paths)
            readWholeFile(path, buffer, true, readKey);
    };
    FindResultsModel model;
    auto find = [&](const WordFinder::Query &query) {
        WordFinder::Outcome outcome = WordFinder::search(session, query);
        // The timing therefore covers the model's refill as well as the search, and the row count
        // is the figure checked later.
        model.setResults(std::move(outcome.results));
        return model.rowCount();
    };
    // The two queries differ in the search text (empty against "ea") and in their fourth field.
    const WordFinder::Query viewAll { WordFinder::Side::Primary, QString(), false, true, true };
    const WordFinder::Query twoLetters { WordFinder::Side::Primary, QStringLiteral("ea"), false,
                                         false, true };
    // Both searches also run once untimed, so all and some hold counts even before the timed
    // rounds.
    readAll(); // the page cache
    int all = find(viewAll);
    int some = find(twoLetters);

    const int rounds = std::max(1, options.rounds);
    double readMs = std::numeric_limits<double>::max();
    double viewAllMs = readMs;
    double findMs = readMs;
    for (int i = 0; i < rounds; ++i) {
        readMs = std::min(readMs, onceMs(readAll));
        viewAllMs = std::min(viewAllMs, onceMs([&] { all = find(viewAll); }));
        findMs = std::min(findMs, onceMs([&] { some = find(twoLetters); }));
    }
    out << "viewall_words: " << all << Qt::endl;
    out << "substring_words: " << some << Qt::endl;
    out << "read_ms: " << oneDecimal(readMs) << Qt::endl;
    out << "viewall_ms: " << oneDecimal(viewAllMs) << Qt::endl;
    out << "substring_ms: " << oneDecimal(findMs) << Qt::endl;
    out << "find_viewall_ratio: " << twoDecimals(viewAllMs / readMs) << Qt::endl;
    out << "find_substring_ratio: " << twoDecimals(findMs / readMs) << Qt::endl;

    // View All must list every word of every file: records × (ListedCount + 1), one share per
    // category table and one for rem.dbf; with 5000 records each table adds 5000.
    const int expected = options.records * (L::ListedCount + 1);
    if (all != expected) {
        err << "FAILED: View All listed " << all << " words, " << expected << " expected"
            << Qt::endl;
        return 1;
    }
    // The two-letter find must match some words but not all of them, which rules out both an empty
    // result and one that ignored the text.
    if (some <= 0 || some >= all) {
        err << "FAILED: the two-letter find listed " << some << " words" << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace bench
