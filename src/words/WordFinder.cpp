/*
 * Searches every listed category table, then on request the removed-words table, and gathers the
 * matching words into one Outcome; a table that fails adds one message to its problems and the
 * search goes on. search calls searchCategory for categories 1 to ListedCount in index order, each
 * opening its table read-only with the session's key, and calls searchRemoved last. matches
 * decides every hit for the query. The results are then reordered by case-folded primary word with
 * a stable sort, so equal words keep the order in which the tables were read. translationAudio
 * works on its own: it rebuilds a CategoryTable::Word from a Result's audio fields and asks
 * WordMedia for the audio of the other side.
 */
#include "words/WordFinder.h"

#include "core/dbf/DbfError.h"
#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"
#include "words/CompanionTables.h"
#include "words/WordMedia.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace WordFinder {

namespace {

// viewAll takes any non-empty word whatever the text; wholeWord needs equality with letter case
// ignored; otherwise the text only has to occur somewhere in the word, so "at" matches "Cat".
bool matches(const QString &word, const Query &query)
{
    if (query.viewAll)
        return !word.isEmpty();
    if (query.wholeWord)
        return word.compare(query.text, Qt::CaseInsensitive) == 0;
    return word.contains(query.text, Qt::CaseInsensitive);
}

QString problemOf(const dbf::Error &error)
{
    return error.message();
}

// The field is trimmed before it is compared with CategoryLayout::Yes, so blank padding in the
// table does not hide a match.
bool isYes(dbf::Table &table, int field)
{
    return table.field(field).text().trimmed() == CategoryLayout::Yes;
}

void searchCategory(const Session &session, const CategoryLayout::Category &category,
                    const Query &query, Outcome &outcome)
{
    namespace L = CategoryLayout;
    // A category whose table file is absent adds neither results nor a problem.
    const QString path = CategoryTable::pathIn(session.userDataFolder, category.tag);
    if (!QFileInfo::exists(path))
        return;
    try {
        dbf::Table table(path, dbf::OpenMode::ReadOnly, session.databaseKey);
        // A table with too few fields is reported like one that cannot be read: the error thrown
        // here is caught below, its message joins outcome.problems, and the other categories are
        // still searched.
        if (table.fieldCount() < L::CategoryFieldCount)
            throw dbf::Error(dbf::ErrorKind::Corrupt, path,
                             QStringLiteral("not a word table: it has %1 fields where %2 are "
                                            "needed")
                                 .arg(table.fieldCount())
                                 .arg(L::CategoryFieldCount));
        const bool primary = query.side == Side::Primary;
        const int searchedField = primary ? L::Primary : L::Secondary;
        const QString source = QFileInfo(path).fileName();
        // Adds the current record, whose searched word is `word`.
        auto add = [&](const QString &word) {
            Result result;
            // The other word is read from the current record, so add must only run once the table
            // is on the record whose searched word matched.
            const QString other = table.field(primary ? L::Secondary : L::Primary).text().trimmed();
            result.primary = primary ? word : other;
            result.secondary = primary ? other : word;
            result.source = source;
            result.tag = category.tag;
            result.audioNo = int(table.field(L::AudioNo).toInt());
            result.custom = isYes(table, L::Custom);
            // Audio details are read only for the learner's own words or for categories that are
            // not stock; for a stock word in a stock category they stay empty and false.
            if (result.custom || !category.isStock()) {
                result.primRecorded = isYes(table, L::PrimRecorded);
                result.secRecorded = isYes(table, L::SecRecorded);
                result.primAudio = table.field(L::PrimAudio).text().trimmed();
                result.secAudio = table.field(L::SecAudio).text().trimmed();
            }
            // A stock category's pictures are in the archive named by its tag
            // (WordMedia::picture).
            if (category.isStock()) {
                result.pictureName = table.field(L::Image).text().trimmed();
                if (!result.pictureName.isEmpty())
                    result.archiveName = category.tag;
            }
            outcome.results << std::move(result);
        };
        if (query.viewAll) {
            // Nearly every record is listed: one pass over whole records.
            for (bool more = table.first(); more; more = table.skip()) {
                const QString word = table.field(searchedField).text().trimmed();
                if (matches(word, query))
                    add(word);
            }
            return;
        }
        // The searched column is read alone; the rest only of the words that match.
        const QStringList searched = table.columnText(searchedField);
        for (qsizetype i = 0; i < searched.size(); ++i) {
            const QString word = searched[i].trimmed();
            // Entry i of the column is record i + 1; a record the table cannot go to is skipped,
            // not added.
            if (matches(word, query) && table.go(int(i + 1)))
                add(word);
        }
    } catch (const dbf::Error &error) {
        // Results already appended from this table before the error stay in the outcome; only the
        // message is added.
        outcome.problems << problemOf(error);
    }
}

void searchRemoved(const Session &session, const Query &query, Outcome &outcome)
{
    const RemovedWordsTable table(session);
    if (!QFileInfo::exists(table.path()))
        return;
    try {
        dbf::Table removed(table.path(), dbf::OpenMode::ReadOnly, session.databaseKey);
        // Columns 1 and 2 are read as primary and secondary words; value(i) gives an empty string
        // when the secondary column is shorter.
        const QStringList primaries = removed.columnText(1);
        const QStringList secondaries = removed.columnText(2);
        for (qsizetype i = 0; i < primaries.size(); ++i) {
            Result result;
            result.primary = primaries[i].trimmed();
            result.secondary = secondaries.value(i).trimmed();
            result.source = RemovedSource;
            // A removed word is matched on the side the query searches; it gets no tag, which is
            // what makes Result::removed() true.
            if (matches(result.searched(query.side), query))
                outcome.results << result;
        }
    } catch (const dbf::Error &error) {
        outcome.problems << problemOf(error);
    }
}

} // namespace

// The tags come in the same index order in which search reads the categories, 1 to ListedCount.
QStringList searchedTags()
{
    QStringList tags;
    for (int i = 1; i <= CategoryLayout::ListedCount; ++i)
        tags << CategoryLayout::byIndex(i).tag;
    return tags;
}

Outcome search(const Session &session, const Query &query)
{
    Outcome outcome;
    for (int i = 1; i <= CategoryLayout::ListedCount; ++i)
        searchCategory(session, CategoryLayout::byIndex(i), query, outcome);
    if (query.includeRemoved)
        searchRemoved(session, query, outcome);
    // Sorted by the primary word, letter case ignored, on keys folded once per word.
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(std::size_t(outcome.results.size()));
    for (qsizetype i = 0; i < outcome.results.size(); ++i)
        keys.emplace_back(outcome.results[i].primary.toCaseFolded(), i);
    // stable_sort keeps results with equal folded words in the order they were gathered: category
    // index order first, then removed words.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Result> sorted;
    sorted.reserve(outcome.results.size());
    // Results are moved out by the positions held in the sorted keys; each position occurs once,
    // so no result is moved twice.
    for (const auto &key : keys)
        sorted << std::move(outcome.results[key.second]);
    outcome.results = std::move(sorted);
    return outcome;
}

WordMedia::Audio translationAudio(const Session &session, const Result &result, Side side)
{
    // byTag gives null for a tag it does not know; such a result, like a removed one with its
    // empty tag, gets a default Audio.
    const CategoryLayout::Category *category = CategoryLayout::byTag(result.tag);
    if (result.removed() || !category)
        return {};
    CategoryTable::Word word;
    word.audioNo = result.audioNo;
    word.custom = result.custom;
    word.primRecorded = result.primRecorded;
    word.secRecorded = result.secRecorded;
    word.primAudio = result.primAudio;
    word.secAudio = result.secAudio;
    // The side is swapped: a search of the primary side asks for the audio of the secondary word,
    // the translation shown beside the hit.
    return WordMedia::audio(session, *category, word,
                            side == Side::Primary ? WordMedia::Side::Secondary
                                                  : WordMedia::Side::Primary);
}

} // namespace WordFinder
