#include "words/CategoryOperations.h"

#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "core/util/ZipArchive.h"
#include "words/CatsTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    const QString name = newName.trimmed();
    if (name.size() > L::CatsFieldLength)
        return tooLong();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i + 1 != index && !name.isEmpty() && names[i].trimmed() == name)
            return QStringLiteral(
                "You already have a category with this name. Please choose another name");
    }
    return {};
}

bool sameName(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

NamesProblem namesProblem(const QStringList &names)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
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
    DeleteAllResult result;
    const QStringList &tables = deleteAllTables();
    int done = 0;
    for (const QString &name : tables) {
        const CategoryTable table(session, name);
        if (table.exists()) {
            try {
                table.empty();
                ++result.emptied;
            } catch (const dbf::Error &e) {
                result.failures.append(QString::fromUtf8(e.what()));
            }
        }
        if (progress)
            progress(++done, int(tables.size()));
    }
    QFile::remove(CategoryTable::pathIn(session.userDataFolder, L::ImportedListsFile));
    QFile::remove(CategoryTable::pathIn(session.userDataFolder, L::RemovedWordsFile));
    return result;
}

QStringList resetOrShuffle(const Session &session, const QList<int> &indexes, BulkMode mode,
                           const CategoryTable::Progress &progress)
{
    QStringList failures;
    int done = 0;
    for (const int index : indexes) {
        const CategoryTable table(session, L::byIndex(index).tag);
        if (table.exists()) {
            try {
                if (mode == BulkMode::Reset)
                    table.resetBanked();
                else
                    table.shuffle();
            } catch (const dbf::Error &e) {
                failures.append(QString::fromUtf8(e.what()));
            }
        }
        if (progress)
            progress(++done, int(indexes.size()));
    }
    return failures;
}

namespace {

struct Words
{
    QList<CategoryTable::Word> list;
    std::array<int, 4> longest
        = { ConsolidatedWidth, ConsolidatedWidth, ConsolidatedWidth, ConsolidatedWidth };

    void add(const QList<CategoryTable::Word> &words)
    {
        for (const CategoryTable::Word &w : words) {
            list.append(w);
            const std::array<qsizetype, 4> sizes
                = { w.primary.size(), w.secondary.size(), w.alternative.size(), w.example.size() };
            for (std::size_t i = 0; i < 4; ++i)
                longest[i] = std::max(longest[i], int(sizes[i]));
        }
    }
};

// Writes a plain table of the four texts of `words`.
void writeTable(const QString &path, const Words &words)
{
    const QList<dbf::FieldSpec> fields = {
        { QStringLiteral("Primary"), 'W', 2 * words.longest[0] },
        { QStringLiteral("secondary"), 'W', 2 * words.longest[1] },
        { QStringLiteral("Alt"), 'W', 2 * words.longest[2] },
        { QStringLiteral("Explain"), 'W', 2 * words.longest[3] },
    };
    dbf::Table table = dbf::Table::create(path, fields);
    for (const CategoryTable::Word &w : words.list) {
        table.appendStart();
        table.field(1).assign(w.primary);
        table.field(2).assign(w.secondary);
        table.field(3).assign(w.alternative);
        table.field(4).assign(w.example);
        table.append();
    }
    table.close();
}

// Packs the table at `tablePath` into the archive `archivePath` as its only entry.
QString writeArchive(const QString &tablePath, const QString &entry, const QString &archivePath,
                     const QString &password)
{
    ZipArchive zip;
    if (!zip.create(archivePath, password) || !zip.addFile(entry, tablePath) || !zip.close())
        return QStringLiteral("Unable to write %1: %2").arg(archivePath, zip.errorString());
    return {};
}

} // namespace

Consolidation consolidate(const Session &session, const QString &folder)
{
    Consolidation result;
    CatsTable::Contents cats;
    try {
        cats = CatsTable(session).read();
    } catch (const dbf::Error &e) {
        result.problem = QString::fromUtf8(e.what());
        return result;
    }
    Words words;
    Words phrases;
    for (int index = 1; index <= L::ListedCount; ++index) {
        ConsolidatedCategory category;
        category.name = cats.names.value(index - 1);
        category.kind = cats.kinds.value(index - 1);
        const CategoryTable table(session, L::byIndex(index).tag);
        if (!table.exists()) {
            category.missing = true;
            result.missing.append(table.path() + QStringLiteral(" not found"));
        } else {
            try {
                const QList<CategoryTable::Word> read = table.readWords();
                category.count = int(read.size());
                (category.kind == L::Kind::Phrase ? phrases : words).add(read);
            } catch (const dbf::Error &e) {
                category.missing = true;
                result.missing.append(QString::fromUtf8(e.what()));
            }
        }
        (category.kind == L::Kind::Phrase ? result.phrases : result.words) += category.count;
        result.categories.append(category);
    }

    const QTemporaryDir work;
    if (!work.isValid()) {
        result.problem = QStringLiteral("Unable to create a temporary folder");
        return result;
    }
    try {
        writeTable(work.filePath(WordsTable), words);
        writeTable(work.filePath(PhrasesTable), phrases);
    } catch (const dbf::Error &e) {
        result.problem = QString::fromUtf8(e.what());
        return result;
    }
    const QDir out(folder);
    result.problem = writeArchive(work.filePath(WordsTable), WordsTable, out.filePath(WordsArchive),
                                  session.archivePassword);
    if (result.problem.isEmpty())
        result.problem = writeArchive(work.filePath(PhrasesTable), PhrasesTable,
                                      out.filePath(PhrasesArchive), session.archivePassword);
    result.done = result.problem.isEmpty();
    return result;
}

} // namespace CategoryOperations
