#include "words/WordFinder.h"

#include "core/dbf/DbfError.h"
#include "core/session/Session.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"
#include "words/CompanionTables.h"
#include "words/WordMedia.h"

#include <QFileInfo>

#include <algorithm>

namespace WordFinder {

namespace {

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

void searchCategory(const Session &session, const CategoryLayout::Category &category,
                    const Query &query, Outcome &outcome)
{
    const CategoryTable table(session, category.tag);
    if (!table.exists())
        return;
    QList<CategoryTable::Word> words;
    try {
        words = table.readWords();
    } catch (const dbf::Error &error) {
        outcome.problems << problemOf(error);
        return;
    }
    const WordMedia::Side translationSide
        = query.side == Side::Primary ? WordMedia::Side::Secondary : WordMedia::Side::Primary;
    const QString source = QFileInfo(table.path()).fileName();
    for (const CategoryTable::Word &word : words) {
        const QString &searched = query.side == Side::Primary ? word.primary : word.secondary;
        if (!matches(searched, query))
            continue;
        Result result;
        result.primary = word.primary;
        result.secondary = word.secondary;
        result.source = source;
        result.tag = category.tag;
        const WordMedia::Audio audio = WordMedia::audio(session, category, word, translationSide);
        if (audio.available)
            result.audioPath = audio.path;
        // A stock category's pictures are in the archive named by its tag (WordMedia::picture).
        if (category.isStock() && !word.image.isEmpty()) {
            result.pictureName = word.image;
            result.archiveName = category.tag;
        }
        outcome.results << result;
    }
}

void searchRemoved(const Session &session, const Query &query, Outcome &outcome)
{
    const RemovedWordsTable table(session);
    if (!QFileInfo::exists(table.path()))
        return;
    QList<RemovedWordsTable::Entry> entries;
    try {
        entries = table.read();
    } catch (const dbf::Error &error) {
        outcome.problems << problemOf(error);
        return;
    }
    for (const RemovedWordsTable::Entry &entry : entries) {
        const QString primary = entry.primary.trimmed();
        const QString secondary = entry.secondary.trimmed();
        if (!matches(query.side == Side::Primary ? primary : secondary, query))
            continue;
        Result result;
        result.primary = primary;
        result.secondary = secondary;
        result.source = RemovedSource;
        outcome.results << result;
    }
}

} // namespace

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
    std::stable_sort(outcome.results.begin(), outcome.results.end(),
                     [](const Result &a, const Result &b) {
                         return a.primary.compare(b.primary, Qt::CaseInsensitive) < 0;
                     });
    return outcome;
}

} // namespace WordFinder
