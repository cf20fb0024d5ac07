/*
 * Checks category names and runs bulk changes over the category tables of a session's data folder.
 * The bulk operations share one pattern. A dbf::TableSetReplacement first finishes any interrupted
 * earlier change. Each table is then changed in a copy that the replacement hands out, and commit
 * swaps all the copies in together. A dbf::Error skips commit and is reported through aboutTarget,
 * which names the table. consolidate reads the 17 listed tables into a word list and a phrase
 * list, then writes both as password-protected ZIP lists through the same kind of replacement.
 */
#include "words/CategoryOperations.h"

#include "core/dbf/Table.h"
#include "core/dbf/TableSetReplacement.h"
#include "core/session/Session.h"
#include "words/CatsTable.h"
#include "words/WordLists.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace L = CategoryLayout;

namespace CategoryOperations {

namespace {

QString tooLong()
{
    return QStringLiteral("A category name can have at most %1 characters").arg(L::CatsFieldLength);
}

} // namespace

QString renameProblem(const QStringList &names, int index, const QString &newName)
{
    // Only the trimmed name is checked, so " Food " against "Food" is a duplicate. An empty name
    // passes, because it keeps the old name.
    const QString name = newName.trimmed();
    if (name.size() > L::CatsFieldLength)
        return tooLong();
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The test i + 1 != index skips the category's own entry, so renaming category 3 to its
        // current name is allowed. The comparison is case-sensitive here, unlike namesProblem:
        // "food" is accepted beside "Food".
        if (i + 1 != index && !name.isEmpty() && names[i].trimmed() == name)
            return QStringLiteral(
                "You already have a category with this name. Please choose another name");
    }
    return {};
}

bool sameName(const QString &a, const QString &b)
{
    // Both names are trimmed and compared ignoring case, so "Food " and "food" are the same name.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

NamesProblem namesProblem(const QStringList &names)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A name is checked for emptiness and length before duplicates. Between two equal names,
        // the one earlier in the list is reported, because the outer loop reaches it first.
        const QString name = names[i].trimmed();
        if (name.isEmpty())
            return { int(i), QStringLiteral("Please enter a category name"),
                     QStringLiteral("Change Category Names") };
        if (name.size() > L::CatsFieldLength)
            return { int(i), tooLong(), QStringLiteral("Change Category Names") };
        for (qsizetype j = 0; j < names.size(); ++j) {
            if (j != i && sameName(name, names[j]))
                return { int(i), QStringLiteral("You already have a category with this name"),
                         QStringLiteral("Change Category Name") };
        }
    }
    return {};
}

const QStringList &deleteAllTables()
{
    // The order follows indexes 1 to 18. The letter case does not matter, because CategoryTable
    // matches these names through byTag and a case-blind path lookup.
    static const QStringList tables = {
        QStringLiteral("GettingStarted"), QStringLiteral("Food"),         QStringLiteral("Body"),
        QStringLiteral("Misc 1"),         QStringLiteral("Misc 2"),       QStringLiteral("Misc 3"),
        QStringLiteral("Countries"),      QStringLiteral("Home"),         QStringLiteral("Numbers"),
        QStringLiteral("TheTime"),        QStringLiteral("Clothes"),      QStringLiteral("Verbs"),
        QStringLiteral("Verbsusage"),     QStringLiteral("FirstPhrases"), QStringLiteral("Custom1"),
        QStringLiteral("Custom2"),        QStringLiteral("Custom3"),      QStringLiteral("Hotlist"),
    };
    return tables;
}

DeleteAllResult deleteAllWords(const Session &session, const CategoryTable::Progress &progress)
{
    // Every table is emptied in a copy beside it; the copies replace the tables, and lsts.dbf and
    // rem.dbf go, as one change: a failure or a crash leaves every word or none.
    DeleteAllResult result;
    const QStringList &tables = deleteAllTables();
    dbf::TableSetReplacement change(session.userDataFolder);
    try {
        // Settles any earlier change left interrupted before this one starts copying tables.
        dbf::TableSetReplacement::finishInterrupted(session.userDataFolder);
        int done = 0;
        int emptied = 0;
        for (const QString &name : tables) {
            const CategoryTable table(session, name);
            if (table.exists()) {
                // The copy is emptied and closed before commit, so its file is complete by the
                // time it replaces the table.
                dbf::Table copy(change.copy(table.path()), dbf::OpenMode::ReadWrite,
                                session.databaseKey);
                copy.empty();
                copy.close();
                ++emptied;
            }
            // Missing tables are counted too, so a run without errors reports 18 of 18.
            if (progress)
                progress(++done, int(tables.size()));
        }
        // Both companion tables are removed within the same change, so they go only if every table
        // was emptied.
        for (const QString &companion : { L::ImportedListsFile, L::RemovedWordsFile })
            change.remove(CategoryTable::pathIn(session.userDataFolder, companion));
        change.commit();
        // Set only after commit has returned. After a failure, emptied stays 0 and failures holds
        // one message.
        result.emptied = emptied;
    } catch (const dbf::Error &e) {
        result.failures.append(QString::fromUtf8(change.aboutTarget(e).what()));
    }
    return result;
}

QStringList resetOrShuffle(const Session &session, const QList<int> &indexes, BulkMode mode,
                           const CategoryTable::Progress &progress)
{
    // Each category is reset or shuffled in a copy beside its table; the copies replace the
    // tables as one change, so a failure or a crash leaves every category as it was or every one
    // changed.
    dbf::TableSetReplacement change(session.userDataFolder);
    try {
        dbf::TableSetReplacement::finishInterrupted(session.userDataFolder);
        int done = 0;
        for (const int index : indexes) {
            // byIndex expects indexes 1 to 18.
            const CategoryTable table(session, L::byIndex(index).tag);
            if (table.exists()) {
                // The copy is opened with the original table's layout. The path-based constructor
                // derives no layout from the copy's path; the name-based one found it from the
                // tag.
                const CategoryTable copy(change.copy(table.path()), session.databaseKey,
                                         table.layout());
                if (mode == BulkMode::Reset)
                    copy.resetBanked();
                else
                    copy.shuffle();
            }
            if (progress)
                progress(++done, int(indexes.size()));
        }
        change.commit();
    } catch (const dbf::Error &e) {
        // The single failure is returned as a one-element list. An empty list means the change was
        // committed.
        return { QString::fromUtf8(change.aboutTarget(e).what()) };
    }
    return {};
}

Consolidation consolidate(const Session &session, const QString &folder)
{
    Consolidation result;
    CatsTable::Contents cats;
    try {
        // cats.dbf is read first. Without it there are no names or kinds, and nothing is written.
        cats = CatsTable(session).read();
    } catch (const dbf::Error &e) {
        result.problem = QString::fromUtf8(e.what());
        return result;
    }
    QList<WordLists::ListWord> words;
    QList<WordLists::ListWord> phrases;
    for (int index = 1; index <= L::ListedCount; ++index) {
        ConsolidatedCategory category;
        // value() returns a default entry past the end of the list, so a short cats.dbf gives an
        // empty name rather than an out-of-range read.
        category.name = cats.names.value(index - 1);
        category.kind = cats.kinds.value(index - 1);
        const CategoryTable table(session, L::byIndex(index).tag);
        if (!table.exists()) {
            category.missing = true;
            result.missing.append(table.path() + QStringLiteral(" not found"));
        } else {
            // An unreadable table is treated like an absent one. Its count stays 0 because the
            // assignment comes after the read, and the loop goes on with the next category.
            try {
                const QList<CategoryTable::Word> read = table.readWords();
                category.count = int(read.size());
                for (const CategoryTable::Word &w : read)
                    (category.kind == L::Kind::Phrase ? phrases : words)
                        .append({ w.primary, w.secondary, w.alternative, w.example });
            } catch (const dbf::Error &e) {
                category.missing = true;
                result.missing.append(QString::fromUtf8(e.what()));
            }
        }
        (category.kind == L::Kind::Phrase ? result.phrases : result.words) += category.count;
        result.categories.append(category);
    }

    // The two lists are written beside the earlier ones and replace them as one change, so a
    // failure or a crash leaves both earlier lists or both new ones.
    const QDir out(folder);
    dbf::TableSetReplacement change(out.absolutePath());
    try {
        dbf::TableSetReplacement::finishInterrupted(out.absolutePath());
        // The phrases archive is written only if the words archive succeeded, and commit runs only
        // if both succeeded. Any problem therefore leaves the commit undone.
        result.problem = WordLists::writeZipList(change.replace(out.filePath(WordsArchive)),
                                                 WordsTable, words, session.archivePassword);
        if (result.problem.isEmpty())
            result.problem
                = WordLists::writeZipList(change.replace(out.filePath(PhrasesArchive)),
                                          PhrasesTable, phrases, session.archivePassword);
        if (result.problem.isEmpty())
            change.commit();
    } catch (const dbf::Error &e) {
        result.problem = QString::fromUtf8(change.aboutTarget(e).what());
    }
    // done is true only when no problem message was set, whether by a writer or by a dbf::Error.
    result.done = result.problem.isEmpty();
    return result;
}

} // namespace CategoryOperations
