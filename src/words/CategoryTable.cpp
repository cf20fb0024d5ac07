/*
 * Reads and changes one word table of the data folder through dbf::Table. Each method opens the
 * file itself and works through it record by record. A CategoryTable holds its path, key and
 * layout. The hot list's picture fields are at 22 and 23 and every other table's at 25 and 26, so
 * readers take those numbers from imageField and imageSetField. Most methods open through
 * openTable, which refuses a file with fewer fields than the method touches. shuffle writes
 * through a TableReplacement, and countAll adds up the counts of all eighteen categories.
 */
#include "words/CategoryTable.h"

#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"
#include "words/CompanionTables.h"
#include "words/TableReplacement.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace L = CategoryLayout;

namespace {

const QString DbfSuffix = QStringLiteral(".dbf");
const QString NewFlag = QStringLiteral("N"); // SpareFlag of a new or reset record

// The highest shuffle key; keys run from 1.
constexpr int ShuffleKeys = 10000;

bool isYes(const QString &text)
{
    // Trimmed but case-sensitive, so " Yes " counts and "yes" does not.
    return text.trimmed() == L::Yes;
}

QString flag(bool yes)
{
    return yes ? L::Yes : L::No;
}

int toInt(const dbf::Field &field)
{
    // A stored value outside the int range becomes INT_MIN or INT_MAX instead of wrapping.
    return int(std::clamp<std::int64_t>(field.toInt(), INT_MIN, INT_MAX));
}

QString stem(const QString &name)
{
    // Drops a .dbf ending in any letter case, so "Food.DBF" gives "Food". A name without the
    // ending is returned unchanged.
    return name.endsWith(DbfSuffix, Qt::CaseInsensitive) ? name.chopped(DbfSuffix.size()) : name;
}

// Opens the table and checks that it has the fields an operation uses.
dbf::Table openTable(const QString &path, dbf::OpenMode mode, const dbf::DatabaseKey &key,
                     int neededFields)
{
    dbf::Table table(path, mode, key);
    // Fields are numbered from 1, so passing this check means every field up to neededFields
    // exists.
    if (table.fieldCount() < neededFields)
        throw dbf::Error(dbf::ErrorKind::Corrupt, path,
                         QStringLiteral("not a word table: it has %1 fields where %2 are needed")
                             .arg(table.fieldCount())
                             .arg(neededFields));
    return table;
}

int nextAudioNumberOf(dbf::Table &table)
{
    std::vector<int> used;
    used.reserve(std::size_t(table.recordCount()));
    dbf::Field audioNo = table.field(L::AudioNo);
    for (bool more = table.first(); more; more = table.skip()) {
        const int n = toInt(audioNo);
        // Zero and negative numbers are not treated as used.
        if (n > 0)
            used.push_back(n);
    }
    std::sort(used.begin(), used.end());
    // The first gap in 1, 2, 3 …; a number used twice is still one number.
    int next = 1;
    for (const int n : used) {
        if (n == next)
            ++next;
        else if (n > next)
            break;
    }
    return next;
}

void writeRecordings(dbf::Table &table, const CategoryTable::Entry &entry)
{
    // Only a recording that was given is written. An empty one leaves both its flag and its path
    // unchanged, so editing a word never clears a recording.
    if (!entry.primaryRecording.isEmpty()) {
        table.field(L::PrimRecorded).assign(L::Yes);
        table.field(L::PrimAudio).assign(entry.primaryRecording);
    }
    if (!entry.secondaryRecording.isEmpty()) {
        table.field(L::SecRecorded).assign(L::Yes);
        table.field(L::SecAudio).assign(entry.secondaryRecording);
    }
}

void writeTexts(dbf::Table &table, const CategoryTable::Entry &entry)
{
    // The texts are stored trimmed, matching how readCurrent trims them on reading.
    table.field(L::Primary).assign(entry.primary.trimmed());
    table.field(L::Secondary).assign(entry.secondary.trimmed());
    table.field(L::Alternative).assign(entry.alternative.trimmed());
    table.field(L::Example).assign(entry.example.trimmed());
}

} // namespace

CategoryTable::CategoryTable(const Session &session, const QString &name)
    : m_path(pathIn(session.userDataFolder, name))
    , m_key(session.databaseKey)
    , m_category(L::byTag(stem(name)))
{
    // Only hotlist gets the HotList layout. Any other name, known or not, keeps m_layout's
    // default.
    if (m_category && m_category->index == L::HotList)
        m_layout = Layout::HotList;
}

CategoryTable::CategoryTable(const QString &path, const dbf::DatabaseKey &key, Layout layout)
    : m_path(path)
    , m_key(key)
    , m_layout(layout)
{ }

QString CategoryTable::pathIn(const QString &dataFolder, const QString &name)
{
    // stem followed by the suffix adds .dbf exactly once, so "Food" and "Food.dbf" resolve to the
    // same file.
    return CaseBlindPath::resolve(dataFolder, stem(name) + DbfSuffix);
}

bool CategoryTable::exists() const
{
    return QFileInfo(m_path).isFile();
}

int CategoryTable::imageField(Layout layout)
{
    return layout == Layout::HotList ? int(L::HotListImage) : int(L::Image);
}

int CategoryTable::imageSetField(Layout layout)
{
    return layout == Layout::HotList ? int(L::HotListImageSet) : int(L::ImageSet);
}

int CategoryTable::fieldCount(Layout layout)
{
    return layout == Layout::HotList ? L::HotListFieldCount : L::CategoryFieldCount;
}

CategoryTable::Counts CategoryTable::countWords() const
{
    // Only the fields up to Banked (7) are needed, so a table too short to have picture fields can
    // still be counted.
    dbf::Table table = openTable(m_path, dbf::OpenMode::ReadOnly, m_key, L::Banked);
    Counts counts;
    counts.total = table.recordCount();
    const QStringList banked = table.columnText(L::Banked);
    counts.banked = int(std::count_if(banked.begin(), banked.end(), isYes));
    return counts;
}

int CategoryTable::nextAudioNumber() const
{
    dbf::Table table = openTable(m_path, dbf::OpenMode::ReadOnly, m_key, L::AudioNo);
    return nextAudioNumberOf(table);
}

namespace {

CategoryTable::Word readCurrent(dbf::Table &table, CategoryTable::Layout layout)
{
    auto text = [&](int field) { return table.field(field).text().trimmed(); };
    auto yes = [&](int field) { return isYes(table.field(field).text()); };
    CategoryTable::Word word;
    word.recordNumber = table.recordNumber();
    word.wordNo = toInt(table.field(L::WordNo));
    word.audioNo = toInt(table.field(L::AudioNo));
    word.primary = text(L::Primary);
    word.secondary = text(L::Secondary);
    word.alternative = text(L::Alternative);
    word.example = text(L::Example);
    word.banked = yes(L::Banked);
    word.credits = toInt(table.field(L::Credits));
    word.annotation = text(L::Annotation);
    word.primRecorded = yes(L::PrimRecorded);
    word.secRecorded = yes(L::SecRecorded);
    word.primOriginal = text(L::PrimOriginal);
    word.secOriginal = text(L::SecOriginal);
    word.custom = yes(L::Custom);
    word.compared = yes(L::Compared);
    word.primAudio = text(L::PrimAudio);
    word.secAudio = text(L::SecAudio);
    word.image = text(CategoryTable::imageField(layout));
    word.imageSet = text(CategoryTable::imageSetField(layout));
    return word;
}

} // namespace

QList<CategoryTable::Word> CategoryTable::readWords() const
{
    // Reading needs every field of the layout, because readCurrent reads the picture fields: 26
    // fields for a category table and 23 for the hot list.
    dbf::Table table = openTable(m_path, dbf::OpenMode::ReadOnly, m_key, fieldCount(m_layout));
    QList<Word> words;
    words.reserve(table.recordCount());
    for (bool more = table.first(); more; more = table.skip())
        words.append(readCurrent(table, m_layout));
    return words;
}

std::optional<CategoryTable::Word> CategoryTable::readWord(int recordNumber) const
{
    dbf::Table table = openTable(m_path, dbf::OpenMode::ReadOnly, m_key, fieldCount(m_layout));
    // go fails for a record number not in the table, and then no Word is returned.
    if (!table.go(recordNumber))
        return std::nullopt;
    return readCurrent(table, m_layout);
}

CategoryTable::Added CategoryTable::addWord(const Entry &entry) const
{
    // The check asks for fields up to SecAudio (21) because picture fields are never written here.
    dbf::Table table = openTable(m_path, dbf::OpenMode::ReadWrite, m_key, L::SecAudio);
    // WordNo and AudioNo both take the lowest free audio number. With 1, 2 and 4 in use, the new
    // word gets 3.
    const int audioNumber = nextAudioNumberOf(table);
    table.appendStart();
    table.field(L::WordNo).assignNumber(audioNumber);
    table.field(L::AudioNo).assignNumber(audioNumber);
    writeTexts(table, entry);
    table.field(L::Banked).assign(L::No);
    table.field(L::SpareFlag).assign(NewFlag);
    table.field(L::Credits).assignNumber(0);
    table.field(L::Annotation).assign(QString());
    // The recording flags are set to No first, so that writeRecordings only has to turn them on.
    table.field(L::PrimRecorded).assign(L::No);
    table.field(L::SecRecorded).assign(L::No);
    writeRecordings(table, entry);
    // Every word added here is marked Custom and not yet compared.
    table.field(L::Custom).assign(L::Yes);
    table.field(L::Compared).assign(L::No);
    table.append();
    // The record number is read before close, while the appended record is still the current one.
    const Added added { table.recordNumber(), audioNumber };
    table.close();
    return added;
}

bool CategoryTable::editWord(int recordNumber, const Entry &entry) const
{
    dbf::Table table = openTable(m_path, dbf::OpenMode::ReadWrite, m_key, L::SecAudio);
    if (!table.go(recordNumber))
        return false;
    writeTexts(table, entry);
    writeRecordings(table, entry);
    table.close();
    return true;
}

bool CategoryTable::deleteWord(int recordNumber) const
{
    // No field-count check is made here, since deleting touches no fields.
    dbf::Table table(m_path, dbf::OpenMode::ReadWrite, m_key);
    if (!table.go(recordNumber))
        return false;
    table.deleteRecord();
    // pack removes the deleted record, so every later word's record number drops by one.
    table.pack();
    table.close();
    return true;
}

bool CategoryTable::removeWord(int recordNumber, const QString &questionText,
                               const QString &answerText,
                               const RemovedWordsTable &removedWords) const
{
    dbf::Table table(m_path, dbf::OpenMode::ReadWrite, m_key);
    if (!table.go(recordNumber))
        return false;
    // The texts are kept first: should the deletion fail, the word is still in its category.
    removedWords.append(questionText, answerText);
    table.deleteRecord();
    table.pack();
    table.close();
    return true;
}

void CategoryTable::resetBanked(const Progress &progress) const
{
    dbf::Table table = openTable(m_path, dbf::OpenMode::ReadWrite, m_key, L::Credits);
    const int total = table.recordCount();
    for (bool more = table.first(); more; more = table.skip()) {
        table.field(L::Banked).assign(L::No);
        table.field(L::Credits).assignNumber(0);
        table.field(L::SpareFlag).assign(NewFlag);
        // The table is flushed only when a progress callback is set, just before each report.
        if (progress) {
            table.flush();
            progress(table.recordNumber(), total);
        }
    }
    table.close();
}

namespace {

// The fields a shuffle moves with the word, for a layout; the rest stay with the position.
std::vector<int> movingFields(CategoryTable::Layout layout)
{
    std::vector<int> fields;
    // Fields 1 to 16 move with the word, then Compared, both audio paths and the two picture
    // fields. PrimChanged and SecChanged (17 and 18) stay with the position, as do spare fields 22
    // to 24 in category tables.
    for (int f = L::WordNo; f <= L::Custom; ++f)
        fields.push_back(f);
    fields.insert(fields.end(),
                  { L::Compared, L::PrimAudio, L::SecAudio, CategoryTable::imageField(layout),
                    CategoryTable::imageSetField(layout) });
    return fields;
}

bool isNumberField(int field)
{
    return field == L::WordNo || field == L::AudioNo || field == L::Credits;
}

struct ShuffleRow
{
    int key = 0;
    std::vector<std::int64_t> numbers; // fields 1, 2 and 10
    QStringList texts; // the other moving fields, trimmed
};

} // namespace

bool CategoryTable::shuffle() const
{
    return shuffle(*QRandomGenerator::global());
}

bool CategoryTable::shuffle(QRandomGenerator &random) const
{
    const std::vector<int> fields = movingFields(m_layout);
    std::vector<ShuffleRow> rows;
    {
        dbf::Table table = openTable(m_path, dbf::OpenMode::ReadOnly, m_key, fieldCount(m_layout));
        // With fewer than two words there is nothing to reorder, so nothing is written and the
        // method returns false.
        if (table.recordCount() < 2)
            return false;
        rows.reserve(std::size_t(table.recordCount()));
        for (bool more = table.first(); more; more = table.skip()) {
            ShuffleRow row;
            // Each row draws a key from 1 to 10000. Keys may repeat, and stable_sort keeps rows
            // with equal keys in table order.
            row.key = random.bounded(1, ShuffleKeys + 1);
            // Numbers and texts are kept in two lists in field order. The write loop walks the
            // same fields in the same order, so the nth number or text returns to the nth field of
            // its kind.
            for (const int f : fields) {
                if (isNumberField(f))
                    row.numbers.push_back(table.field(f).toInt());
                else
                    row.texts.append(table.field(f).text().trimmed());
            }
            rows.push_back(std::move(row));
        }
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ShuffleRow &a, const ShuffleRow &b) { return a.key < b.key; });

    // The rows go into a copy of the table that then replaces it, so that a failure half-way
    // cannot leave some words twice and others lost.
    TableReplacement replacement(m_path);
    // copyTarget starts the temporary file from the current table. That is why go(r + 1) below
    // finds every record and the fields that do not move keep their values.
    replacement.copyTarget();
    replacement.write([&](const QString &temp) {
        dbf::Table table(temp, dbf::OpenMode::ReadWrite, m_key);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Records are 1-based, so row r of the sorted list goes to record r + 1.
            table.go(int(r) + 1);
            std::size_t number = 0;
            qsizetype text = 0;
            for (const int f : fields) {
                if (isNumberField(f))
                    table.field(f).assignNumber(rows[r].numbers[number++]);
                else
                    table.field(f).assign(rows[r].texts[text++]);
            }
        }
        table.close();
    });
    replacement.commit();
    return true;
}

void CategoryTable::empty() const
{
    dbf::Table table(m_path, dbf::OpenMode::ReadWrite, m_key);
    // No field check is made; every record is removed, whatever the layout.
    table.empty();
    table.close();
}

int CategoryTable::setBanking(const QList<Banking> &updates) const
{
    dbf::Table table = openTable(m_path, dbf::OpenMode::ReadWrite, m_key, L::Credits);
    int written = 0;
    for (const Banking &update : updates) {
        // Record numbers not in the table are skipped. For updates to records 3 and 99 in a
        // 10-record table, the result is 1.
        if (!table.go(update.recordNumber))
            continue;
        table.field(L::Banked).assign(flag(update.banked));
        table.field(L::Credits).assignNumber(update.credits);
        ++written;
    }
    table.close();
    return written;
}

bool CategoryTable::setCompared(int recordNumber) const
{
    dbf::Table table = openTable(m_path, dbf::OpenMode::ReadWrite, m_key, L::Compared);
    if (!table.go(recordNumber))
        return false;
    table.field(L::Compared).assign(L::Yes);
    table.close();
    return true;
}

void CategoryTable::clearCompared() const
{
    dbf::Table table = openTable(m_path, dbf::OpenMode::ReadWrite, m_key, L::Compared);
    // Every record is cleared, including those already marked No.
    for (bool more = table.first(); more; more = table.skip())
        table.field(L::Compared).assign(L::No);
    table.close();
}

CategoryTable::Recount CategoryTable::countAll(const Session &session)
{
    Recount recount;
    recount.categories.reserve(L::Count);
    for (const L::Category &category : L::categories()) {
        // Each of the eighteen tables is opened by its tag. A table with fewer than seven fields
        // throws dbf::Error out of countAll.
        const Counts counts = CategoryTable(session, category.tag).countWords();
        recount.categories.append(counts);
        // all is the sum over every category, the hot list included.
        recount.all.total += counts.total;
        recount.all.banked += counts.banked;
    }
    return recount;
}
