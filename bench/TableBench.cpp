/*
 * Benchmarks the dbf table engine on a category word table, once without a key and once with the
 * default database key. runTableBench fills both tables with fillTable, which returns the banked
 * count and next audio number that the later scans must reproduce. It then times countBanked
 * against reading the raw file, then nextAudioNumber, then shuffleTable, which checkShuffled
 * verifies; the shuffle comes last because it reorders the table. A separate 5,000-word encrypted
 * table measures writing back 20 unbanked words against writeRecordsAndSync, which rewrites the
 * same record bytes with one flush. Timings go to out, mismatches to err, and any mismatch makes
 * the result 1.
 */
#include "TableBench.h"

#include "BenchSupport.h"

#include "core/dbf/DbfFile.h"
#include "core/dbf/DbfHeader.h"
#include "core/dbf/RecordCipher.h"
#include "core/dbf/Table.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

namespace bench {

namespace {

using dbf::DatabaseKey;
using dbf::FieldSpec;
using dbf::OpenMode;
using dbf::Table;

// Field positions used by the scans.
constexpr int WordNoField = 1;
constexpr int AudioNoField = 2;
// Positions count from 1 in the order of wordTableFields, so Banked is the seventh spec;
// reordering that list silently moves these scans to other fields.
constexpr int BankedField = 7;

// Fixed seeds give every run the same table contents and the same shuffle order, so both variants
// hold identical words and timings compare between runs.
constexpr std::uint32_t FillSeed = 20240611;
constexpr std::uint32_t ShuffleSeed = 7;

// The layout of a category's word table.
const QList<FieldSpec> &wordTableFields()
{
    // Built once on first call; the list order fixes field numbers 1 to 26, which fillTable writes
    // by bare number, so inserting a spec shifts every later assignment.
    static const QList<FieldSpec> fields = {
        { QStringLiteral("WordNo"), 'I', 4 },       { QStringLiteral("AudioNo"), 'I', 4 },
        { QStringLiteral("Primary"), 'W', 500 },    { QStringLiteral("Secondary"), 'W', 500 },
        { QStringLiteral("Alternate"), 'W', 500 },  { QStringLiteral("Example"), 'W', 500 },
        { QStringLiteral("Banked"), 'W', 500 },     { QStringLiteral("SpareNum"), 'I', 4 },
        { QStringLiteral("SpareFlag"), 'C', 1 },    { QStringLiteral("Credits"), 'I', 4 },
        { QStringLiteral("Annotation"), 'C', 50 },  { QStringLiteral("PrimRecord"), 'W', 500 },
        { QStringLiteral("SecRecord"), 'W', 500 },  { QStringLiteral("PrimOrig"), 'W', 500 },
        { QStringLiteral("SecOrig"), 'W', 500 },    { QStringLiteral("Custom"), 'W', 500 },
        { QStringLiteral("PrimChange"), 'W', 500 }, { QStringLiteral("SecChanged"), 'W', 500 },
        { QStringLiteral("Compared"), 'W', 500 },   { QStringLiteral("PrimAudio"), 'C', 254 },
        { QStringLiteral("SecAudio"), 'C', 254 },   { QStringLiteral("Unused22"), 'C', 10 },
        { QStringLiteral("Unused23"), 'C', 10 },    { QStringLiteral("Unused24"), 'C', 10 },
        { QStringLiteral("Image"), 'C', 50 },       { QStringLiteral("ImageSet"), 'C', 50 },
    };
    return fields;
}

using Word = SampleWord;
constexpr auto &Words = SampleWords;
// Record i takes Words[i % WordCount], so a table larger than the sample list cycles through it
// and repeats words; checkShuffled relies on the same mapping.
constexpr int WordCount = int(std::size(Words));

// What a freshly filled table must give back.
struct Expected
{
    // The defaults match an empty table: nothing banked, and nextAudioNumber returns 0 + 1 when no
    // record is read.
    int banked = 0;
    int nextAudioNumber = 1;
};

// Pads to at least six digits with leading zeros, so 42 gives "000042"; a seven-digit number is
// kept whole, not cut.
QString paddedNumber(int n)
{
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

// Drops everything up to and including the first space only: "el pan" gives "pan", "la leche
// fresca" gives "leche fresca", and text without a space comes back unchanged.
QString bareWord(const QString &withArticle)
{
    const qsizetype space = withArticle.indexOf(QLatin1Char(' '));
    return space < 0 ? withArticle : withArticle.mid(space + 1);
}

// Creates the table and appends `records` words through the engine. The same seed gives the
// same contents, plain or encrypted.
Expected fillTable(const QString &path, int records, const std::optional<DatabaseKey> &key)
{
    Table t = Table::create(path, wordTableFields(), key);
    std::mt19937 random(FillSeed);
    // Audio numbers are drawn from 1 to five times the record count, so they may repeat and need
    // not reach the top; the expected next number is therefore the highest draw plus one, e.g.
    // draws 7, 3, 12 give 13.
    std::uniform_int_distribution<int> audioNumbers(1, 5 * records);
    std::uniform_int_distribution<int> credits(0, 20);
    Expected expected;
    int highestAudio = 0;

    for (int i = 0; i < records; ++i) {
        const Word &w = Words[i % WordCount];
        const int wordNumber = i + 1;
        const int audioNumber = audioNumbers(random);
        // Every third record is banked, starting with the first: i = 0, 3, 6, 9 bank 4 of 10
        // records. checkShuffled tests the same rule through word number minus one.
        const bool banked = i % 3 == 0;
        const QString primary = QString::fromUtf8(w.primary);
        const QString secondary = QString::fromUtf8(w.secondary);
        const QString number = paddedNumber(audioNumber);

        // Each record is built between appendStart and append; fields 22 to 24 and, on most rows,
        // 12, 13 and 16 to 19 are not assigned here.
        t.appendStart();
        t.field(1).assignNumber(wordNumber);
        t.field(2).assignNumber(audioNumber);
        t.field(3).assign(primary);
        t.field(4).assign(secondary);
        t.field(5).assign(bareWord(primary));
        t.field(6).assign(QString::fromUtf8(w.example) + QLatin1Char(' ')
                          + QString::fromUtf8(w.exampleTranslation));
        t.field(BankedField).assign(banked ? QStringLiteral("Yes") : QStringLiteral("No"));
        t.field(8).assignNumber(0);
        t.field(9).assign(QStringLiteral("N"));
        t.field(10).assignNumber(credits(random));
        t.field(11).assign(w.feminine ? QStringLiteral("noun, feminine")
                                      : QStringLiteral("noun, masculine"));
        // Every fifth record gets recording paths and a compared day of 1 + i % 28, padded to two
        // digits, so i = 30 gives day 03.
        if (i % 5 == 0) {
            t.field(12).assign(QStringLiteral("recordings/p%1.wav").arg(number));
            t.field(13).assign(QStringLiteral("recordings/s%1.wav").arg(number));
            t.field(19).assign(
                QStringLiteral("2024-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        }
        t.field(14).assign(primary);
        t.field(15).assign(secondary);
        if (i % 7 == 0)
            t.field(16).assign(QStringLiteral("my own note on ") + bareWord(primary));
        if (i % 11 == 0) {
            t.field(17).assign(primary.toUpper());
            t.field(18).assign(secondary.toUpper());
        }
        t.field(20).assign(QStringLiteral("audio/es/food/%1.ogg").arg(number));
        t.field(21).assign(QStringLiteral("audio/en/food/%1.ogg").arg(number));
        t.field(25).assign(QStringLiteral("images/food/") + bareWord(secondary)
                           + QStringLiteral(".jpg"));
        t.field(26).assign(QStringLiteral("food"));
        t.append();

        // The totals are kept alongside the writes so the expected values come from the same draws
        // the table received.
        expected.banked += banked ? 1 : 0;
        highestAudio = std::max(highestAudio, audioNumber);
    }
    // The table is closed before the expected values are returned, so the later scans open a
    // finished file.
    t.close();
    expected.nextAudioNumber = highestAudio + 1;
    return expected;
}

// The engine's normal read loop over every record.
int countBanked(const QString &path, const std::optional<DatabaseKey> &key)
{
    // Uses the engine's own first/skip loop; surrounding whitespace is ignored, so "Yes " still
    // counts as banked.
    Table t(path, OpenMode::ReadOnly, key);
    int count = 0;
    for (bool more = t.first(); more; more = t.skip())
        count += t.field(BankedField).text().trimmed() == QLatin1String("Yes") ? 1 : 0;
    return count;
}

// The next free audio number: one more than the highest in the table.
int nextAudioNumber(const QString &path, const std::optional<DatabaseKey> &key)
{
    // Reads field 2 as a number on every record; an empty table gives 1.
    Table t(path, OpenMode::ReadOnly, key);
    int highest = 0;
    for (bool more = t.first(); more; more = t.skip())
        highest = std::max(highest, int(t.field(AudioNoField).toInt()));
    return highest + 1;
}

// Reads every record, puts them in a random order and writes them back in that order.
void shuffleTable(const QString &path, const std::optional<DatabaseKey> &key)
{
    // Holds every record in memory as text, one QStringList per record, before writing anything,
    // so reading is never disturbed by the rewrite; numeric fields are written back from their
    // text.
    Table t(path, OpenMode::ReadWrite, key);
    const int fields = t.fieldCount();
    std::vector<QStringList> records;
    records.reserve(std::size_t(t.recordCount()));
    for (bool more = t.first(); more; more = t.skip()) {
        QStringList values;
        values.reserve(fields);
        for (int f = 1; f <= fields; ++f)
            values.append(t.field(f).text());
        records.push_back(std::move(values));
    }
    std::mt19937 random(ShuffleSeed);
    // The fixed seed and equal record counts give the plain and encrypted tables the same
    // permutation.
    std::shuffle(records.begin(), records.end(), random);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Record numbers start at 1; since the count has not changed, records 1 to n are each
        // overwritten exactly once.
        t.go(int(i) + 1);
        for (int f = 1; f <= fields; ++f)
            t.field(f).assign(records[i][f - 1]);
    }
    t.close();
}

// After a shuffle the table holds the same words, banked as before, in another order.
QString checkShuffled(const QString &path, const std::optional<DatabaseKey> &key,
                      const Expected &expected)
{
    // Returns an empty string when the table passes, otherwise the first problem found; expected
    // supplies only the banked total.
    Table t(path, OpenMode::ReadOnly, key);
    std::vector<int> numbers;
    numbers.reserve(std::size_t(t.recordCount()));
    int banked = 0;
    for (bool more = t.first(); more; more = t.skip()) {
        const int number = int(t.field(WordNoField).toInt());
        numbers.push_back(number);
        // Word number minus one equals the fill index i, so this picks the same sample fillTable
        // used for that record.
        const Word &w = Words[(number - 1) % WordCount];
        if (t.field(3).text() != QString::fromUtf8(w.primary))
            return QStringLiteral("word %1 lost its primary text").arg(number);
        const bool isBanked = t.field(BankedField).text().trimmed() == QLatin1String("Yes");
        if (isBanked != ((number - 1) % 3 == 0))
            return QStringLiteral("word %1 lost its banked flag").arg(number);
        banked += isBanked ? 1 : 0;
    }
    if (banked != expected.banked)
        return QStringLiteral("%1 words banked instead of %2").arg(banked).arg(expected.banked);
    // The order check only runs above two records, where a shuffle left in order is unlikely; then
    // sorting and comparing with 1..n catches lost or repeated numbers, e.g. {3, 1, 2} sorts to
    // {1, 2, 3} and passes.
    if (numbers.size() > 2 && std::is_sorted(numbers.begin(), numbers.end()))
        return QStringLiteral("the order did not change");
    std::sort(numbers.begin(), numbers.end());
    std::vector<int> all(numbers.size());
    std::iota(all.begin(), all.end(), 1);
    if (numbers != all)
        return QStringLiteral("word numbers were lost or duplicated");
    return {};
}

// The end of a test: up to 20 words of a category table written back through one table object.
constexpr int WritebackTableRecords = 5000;
constexpr int WritebackWords = 20;
constexpr int WritebackRounds = 50; // the least number of rounds of the write-back
// Credits is the tenth field spec.
constexpr int CreditsField = 10;

// The first `WritebackWords` words not yet banked, as a test takes them.
std::vector<int> writebackRecords(const QString &path, const std::optional<DatabaseKey> &key)
{
    // Takes unbanked records in file order and stops at 20; on a freshly filled table records 1,
    // 4, 7 and so on are banked, so the picks are 2, 3, 5, 6 up to 30. Fewer come back when the
    // table holds fewer unbanked words.
    Table t(path, OpenMode::ReadOnly, key);
    std::vector<int> records;
    for (bool more = t.first(); more && int(records.size()) < WritebackWords; more = t.skip())
        if (t.field(BankedField).text().trimmed() != QLatin1String("Yes"))
            records.push_back(t.recordNumber());
    return records;
}

// Banks or un-banks the words and sets their credits, through one table object.
void writeBack(const QString &path, const std::optional<DatabaseKey> &key,
               const std::vector<int> &records, bool bank)
{
    // Banking writes "Yes" and 3 credits, un-banking "No" and 1, so after an un-bank the credits
    // are 1 rather than the filled random value.
    Table t(path, OpenMode::ReadWrite, key);
    for (const int n : records) {
        t.go(n);
        t.field(BankedField).assign(bank ? QStringLiteral("Yes") : QStringLiteral("No"));
        t.field(CreditsField).assignNumber(bank ? 3 : 1);
    }
    t.close();
}

// The least a durable write of the same records costs: their bytes written in place and one
// flush of the file.
void writeRecordsAndSync(const QString &path, const std::vector<int> &records)
{
    // Works on the raw bytes, bypassing Table, so for the encrypted file nothing is deciphered:
    // the cost is only the I/O.
    dbf::DbfFile file(path, true);
    const QByteArray prefix = [&] {
        QByteArray bytes(dbf::DbfHeader::PrefixSize, '\0');
        file.readAt(0, bytes.data(), bytes.size());
        return bytes;
    }();
    // Bytes 8–9 and 10–11 of the dBASE header hold header and record length, little-endian: 0x41,
    // 0x03 gives 0x341 = 833.
    const int headerLength = std::uint8_t(prefix[8]) | std::uint8_t(prefix[9]) << 8;
    const int recordLength = std::uint8_t(prefix[10]) | std::uint8_t(prefix[11]) << 8;
    std::vector<char> record(std::size_t(recordLength), '\0');
    for (const int n : records) {
        // Record n starts after the header at (n − 1) record lengths: with a header of 833 and
        // records of 7,000 bytes, record 3 starts at 14,833.
        const std::int64_t offset = headerLength + std::int64_t(n - 1) * recordLength;
        file.readAt(offset, record.data(), recordLength);
        // The bytes read are written back unchanged, so the file's content stays the same; only
        // the write and the one sync below are measured.
        file.writeAt(offset, record.data(), recordLength);
    }
    file.sync();
}

// One table under test; an empty key means the plain file, and suffix names its output lines.
struct Variant
{
    QString suffix; // "plain" or "encrypted"
    QString path;
    std::optional<DatabaseKey> key;
};

} // namespace

int runTableBench(const TableBenchOptions &options, QTextStream &out, QTextStream &err)
{
    // Returns 2 before anything is timed or printed when the work folder cannot be used.
    WorkFolder work(options.folder, err);
    if (!work.isValid())
        return 2;
    const QString folder = work.path();

    const DatabaseKey key = DatabaseKey::fromText(DatabaseKey::defaultText());
    const std::vector<Variant> variants = {
        { QStringLiteral("plain"), QDir(folder).filePath(QStringLiteral("words_plain.dbf")), {} },
        { QStringLiteral("encrypted"), QDir(folder).filePath(QStringLiteral("words_encrypted.dbf")),
          key },
    };
    // At least one round, so the minimum timings below are always replaced by a real measurement.
    const int rounds = std::max(1, options.rounds);
    int failures = 0;
    auto fail = [&](const QString &message) {
        err << "FAILED: " << message << Qt::endl;
        ++failures;
    };

    out << "records: " << options.records << Qt::endl;
    Expected expected;
    // Both fills use the same seed and record count, so the last fill's expected values stand for
    // both tables.
    for (const Variant &v : variants) {
        err << "creating the " << v.suffix << " table in " << folder << Qt::endl;
        const double ms = onceMs([&] { expected = fillTable(v.path, options.records, v.key); });
        out << "create_ms_" << v.suffix << ": " << oneDecimal(ms) << Qt::endl;
    }
    // Size of the plain file in decimal megabytes.
    out << "file_mb: " << twoDecimals(double(QFileInfo(variants[0].path).size()) / 1e6) << Qt::endl;

    std::vector<char> buffer;
    for (const Variant &v : variants) {
        const bool encrypted = v.key.has_value();
        // The warm-up brings the file into the page cache and the buffer into memory.
        readWholeFile(v.path, buffer, encrypted, v.key);
        int count = 0;
        // Starting at the largest double lets the first round always set the minimum; reads and
        // counts alternate within a round.
        double countMs = std::numeric_limits<double>::max();
        double readMs = std::numeric_limits<double>::max();
        for (int i = 0; i < rounds; ++i) {
            readMs = std::min(readMs,
                              onceMs([&] { readWholeFile(v.path, buffer, encrypted, v.key); }));
            countMs = std::min(countMs, onceMs([&] { count = countBanked(v.path, v.key); }));
        }
        out << "banked_" << v.suffix << ": " << count << Qt::endl;
        out << "count_ms_" << v.suffix << ": " << oneDecimal(countMs) << Qt::endl;
        out << "read_ms_" << v.suffix << ": " << oneDecimal(readMs) << Qt::endl;
        // Engine scan time over raw read time: 120 ms against 40 ms prints 3.00.
        out << "count_ratio_" << v.suffix << ": " << twoDecimals(countMs / readMs) << Qt::endl;
        if (count != expected.banked)
            fail(QStringLiteral("%1 table: %2 banked words counted, %3 expected")
                     .arg(v.suffix)
                     .arg(count)
                     .arg(expected.banked));
    }
    // Releases the whole-file buffer before the later steps.
    buffer = {};

    for (const Variant &v : variants) {
        int next = 0;
        const double ms = bestMs(rounds, [&] { next = nextAudioNumber(v.path, v.key); });
        // The plain variant's line has no suffix, unlike the earlier output names.
        const QString name = v.key ? QStringLiteral("next_audio_number_ms_encrypted")
                                   : QStringLiteral("next_audio_number_ms");
        out << name << ": " << oneDecimal(ms) << Qt::endl;
        if (next != expected.nextAudioNumber)
            fail(QStringLiteral("%1 table: next audio number %2, %3 expected")
                     .arg(v.suffix)
                     .arg(next)
                     .arg(expected.nextAudioNumber));
    }

    for (const Variant &v : variants) {
        // Timed once, not over rounds, because each shuffle changes the table the next would start
        // from.
        const double ms = onceMs([&] { shuffleTable(v.path, v.key); });
        const QString name
            = v.key ? QStringLiteral("shuffle_ms_encrypted") : QStringLiteral("shuffle_ms");
        out << name << ": " << oneDecimal(ms) << Qt::endl;
        const QString problem = checkShuffled(v.path, v.key, expected);
        if (!problem.isEmpty())
            fail(QStringLiteral("%1 table after the shuffle: %2").arg(v.suffix, problem));
    }

    // The end of a test on a 5,000-word encrypted table, against the least a durable write of
    // its records costs. The extra cost is the journal's: its own flush and its folder's.
    {
        const QString path = QDir(folder).filePath(QStringLiteral("writeback_encrypted.dbf"));
        err << "creating the " << WritebackTableRecords << "-word table for the write-back"
            << Qt::endl;
        // This table gets its own expected values; records are the 20 unbanked words it starts
        // with.
        const Expected before = fillTable(path, WritebackTableRecords, key);
        const std::vector<int> records = writebackRecords(path, key);
        // A write-back takes about a millisecond, most of it waiting for the disk, whose flushes
        // vary from one to the next: the fastest of many rounds is what the code itself costs.
        const int writebackRounds = std::max(rounds, WritebackRounds);
        // Each round flips bank, so every write-back changes the 20 records rather than rewriting
        // equal values.
        bool bank = true;
        const double writebackMs = bestMs(writebackRounds, [&] {
            writeBack(path, key, records, bank);
            bank = !bank;
        });
        // With the default 50 rounds the count is even and the words end unbanked, so this step is
        // skipped.
        if (!bank) // an odd number of rounds leaves the words banked; put them back
            writeBack(path, key, records, false);
        // The reference rewrites the same 20 records raw with one sync; syncMs isolates one record
        // plus one sync.
        const double referenceMs
            = bestMs(writebackRounds, [&] { writeRecordsAndSync(path, records); });
        const double syncMs
            = bestMs(writebackRounds, [&] { writeRecordsAndSync(path, { records[0] }); });
        // The same write-back once more with the values the words already have: the table's
        // reading and deciphering without any writing or flushing.
        const double unchangedMs
            = bestMs(writebackRounds, [&] { writeBack(path, key, records, false); });
        out << "writeback_ms: " << twoDecimals(writebackMs) << Qt::endl;
        out << "writeback_reference_ms: " << twoDecimals(referenceMs) << Qt::endl;
        out << "writeback_journal_ratio: " << twoDecimals(writebackMs / referenceMs) << Qt::endl;
        out << "sync_ms: " << twoDecimals(syncMs) << Qt::endl;
        out << "writeback_unchanged_ms: " << twoDecimals(unchangedMs) << Qt::endl;

        // Banks the 20 words once more so the final count must be the fill's banked total plus 20,
        // and the check also needs all 20 to have been found.
        writeBack(path, key, records, true);
        const int banked = countBanked(path, key);
        if (int(records.size()) != WritebackWords || banked != before.banked + WritebackWords)
            fail(QStringLiteral("write-back: %1 words banked, %2 expected")
                     .arg(banked)
                     .arg(before.banked + WritebackWords));
    }

    // Only result mismatches fail; slow timings alone never change the exit code.
    return failures == 0 ? 0 : 1;
}

} // namespace bench
