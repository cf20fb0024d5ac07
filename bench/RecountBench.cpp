/*
 * Creates one table per category, filled with synthetic words, then recounts all of them with
 * CategoryTable::countAll and times that against reading the same files whole. fillCategoryTable
 * writes each table and returns the counts it expects, and runRecountBench compares those with the
 * recount category by category. The tables sit in a work folder set as the session's user data
 * folder. They are written and read back with the session's database key.
 */
#include "RecountBench.h"

#include "BenchSupport.h"

#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <limits>
#include <optional>
#include <vector>

namespace bench {

namespace {

namespace L = CategoryLayout;

QString bareWord(const QString &withArticle)
{
    // Drops everything up to and including the first space: "el pan" gives "pan", and a text
    // without a space comes back whole.
    const qsizetype space = withArticle.indexOf(QLatin1Char(' '));
    return space < 0 ? withArticle : withArticle.mid(space + 1);
}

// The Banked value of word n of category `index`: every (index + 1)th word is banked, written
// "Yes" or with blanks around it; of the others some hold "yes", which does not count.
QString bankedValue(int index, int n)
{
    // For index 2: n = 3 gives "Yes", n = 6 gives " Yes ", n = 5 gives "yes" and n = 4 gives "No".
    if (n % (index + 1) == 0)
        return n % 2 ? QStringLiteral("Yes") : QStringLiteral(" Yes ");
    return n % 5 == 0 ? QStringLiteral("yes") : QStringLiteral("No");
}

} // namespace

CategoryTable::Counts fillCategoryTable(const QString &path,
                                        const CategoryLayout::Category &category, int records,
                                        const dbf::DatabaseKey &key)
{
    // The hot list gets its own table layout and image column. Categories that are neither stock
    // nor the hot list get the learner values: Yes for PrimRecorded and Custom, plus an audio
    // path.
    const bool hotList = category.index == L::HotList;
    const bool learners = !category.isStock() && !hotList;
    dbf::Table t = dbf::Table::create(path, hotList ? L::hotListTable() : L::categoryTable(), key);
    constexpr int WordCount = int(std::size(SampleWords));
    CategoryTable::Counts expected;
    for (int n = 1; n <= records; ++n) {
        // Offsetting by category.index makes each category start its cycle at a different sample
        // word.
        const SampleWord &w = SampleWords[(n + category.index) % WordCount];
        const QString english = QString::fromUtf8(w.secondary);
        const QString spanish = QString::fromUtf8(w.primary);
        const QString banked = bankedValue(category.index, n);
        t.appendStart();
        t.field(L::WordNo).assignNumber(n);
        t.field(L::AudioNo).assignNumber(n);
        t.field(L::Primary).assign(english);
        t.field(L::Secondary).assign(spanish);
        t.field(L::Alternative).assign(bareWord(spanish));
        t.field(L::Example)
            .assign(QString::fromUtf8(w.example) + QStringLiteral(" (")
                    + QString::fromUtf8(w.exampleTranslation) + QLatin1Char(')'));
        t.field(L::Banked).assign(banked);
        t.field(L::SpareNum).assignNumber(0);
        t.field(L::SpareFlag).assign(QStringLiteral("N"));
        t.field(L::Credits).assignNumber(n % 4);
        t.field(L::Annotation).assign(w.feminine ? QStringLiteral("(f)") : QStringLiteral("(m)"));
        t.field(L::PrimRecorded).assign(learners ? L::Yes : L::No);
        t.field(L::SecRecorded).assign(L::No);
        t.field(L::PrimOriginal).assign(english);
        t.field(L::SecOriginal).assign(spanish);
        t.field(L::Custom).assign(learners ? L::Yes : L::No);
        t.field(L::PrimChanged).assign(L::No);
        t.field(L::SecChanged).assign(L::No);
        t.field(L::Compared).assign(L::No);
        if (learners || hotList)
            t.field(L::PrimAudio)
                .assign(QStringLiteral("/home/learner/glossarion/audio/%1/p%2.mp3")
                            .arg(category.tag)
                            .arg(n));
        const int image = hotList ? L::HotListImage : L::Image;
        t.field(image).assign(bareWord(english));
        // The field right after the image column gets the category tag, or "food" on the hot list.
        t.field(image + 1).assign(hotList ? QStringLiteral("food") : category.tag);
        t.append();

        ++expected.total;
        // A word counts as banked when its trimmed value equals L::Yes, so " Yes " counts and
        // "yes" does not.
        if (banked.trimmed() == L::Yes)
            ++expected.banked;
    }
    // The table is closed before returning so that the file is complete when the caller reads its
    // size.
    t.close();
    return expected;
}

int runRecountBench(const RecountBenchOptions &options, QTextStream &out, QTextStream &err)
{
    WorkFolder work(options.folder, err);
    if (!work.isValid())
        return 2;
    const QString folder = work.path();

    Session session;
    session.userDataFolder = folder;
    const dbf::DatabaseKey key = session.databaseKey;

    err << "creating 18 category tables of " << options.records << " words in " << folder
        << Qt::endl;
    QList<CategoryTable::Counts> expected;
    QStringList paths;
    double bytes = 0;
    // The time covers writing and closing every table; bytes adds each file's size once it is
    // closed.
    const double createMs = onceMs([&] {
        for (const L::Category &category : L::categories()) {
            const QString path = QDir(folder).filePath(category.fileName());
            expected.append(fillCategoryTable(path, category, options.records, key));
            paths.append(path);
            bytes += double(QFileInfo(path).size());
        }
    });
    out << "tables: " << paths.size() << Qt::endl;
    out << "records_per_table: " << options.records << Qt::endl;
    out << "total_mb: " << twoDecimals(bytes / 1e6) << Qt::endl;
    out << "create_ms: " << oneDecimal(createMs) << Qt::endl;

    const std::optional<dbf::DatabaseKey> readKey = key;
    std::vector<char> buffer;
    auto readAll = [&] {
        for (const QString &path : paths)
            readWholeFile(path, buffer, true, readKey);
    };
    CategoryTable::Recount recount;
    // The warm-up brings the files into the page cache.
    readAll();
    // The recount also runs once, untimed, before the rounds.
    recount = CategoryTable::countAll(session);

    // At least one round runs, so the times never stay at the double maximum. Reads and recounts
    // alternate, and each keeps its fastest round.
    const int rounds = std::max(1, options.rounds);
    double recountMs = std::numeric_limits<double>::max();
    double readMs = std::numeric_limits<double>::max();
    for (int i = 0; i < rounds; ++i) {
        readMs = std::min(readMs, onceMs(readAll));
        recountMs
            = std::min(recountMs, onceMs([&] { recount = CategoryTable::countAll(session); }));
    }
    out << "words: " << recount.all.total << Qt::endl;
    out << "banked: " << recount.all.banked << Qt::endl;
    out << "recount_ms: " << oneDecimal(recountMs) << Qt::endl;
    out << "read_ms: " << oneDecimal(readMs) << Qt::endl;
    out << "recount_ratio: " << twoDecimals(recountMs / readMs) << Qt::endl;

    int failures = 0;
    for (int i = 0; i < L::Count; ++i) {
        // value(i) yields default Counts for a missing position, so a short list fails the
        // comparison instead of reading out of range. The error line names list position i through
        // byIndex(i + 1).
        if (recount.categories.value(i) == expected.value(i))
            continue;
        err << "FAILED: " << L::byIndex(i + 1).tag << ": " << recount.categories.value(i).total
            << " words, " << recount.categories.value(i).banked << " banked counted, "
            << expected.value(i).total << " and " << expected.value(i).banked << " expected"
            << Qt::endl;
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace bench
