/*
 * Checks and writes imports of word rows into the category tables as one change that happens
 * completely or not at all. importInto and spreadOver turn rows into Batches, one per target
 * category, and pass them to write. write first settles any interrupted change of several tables,
 * then runs checkBatch on every batch before anything is opened for writing. Only after all checks
 * pass are the tables appended to through copies from a TableSetReplacement, together with the
 * imported-lists table, and committed at once. The added counts are filled in only after that
 * commit. spread decides how rows are divided among categories, and filesOf decides which file
 * names are recorded.
 */
#include "words/WordImport.h"

#include "core/dbf/Table.h"
#include "core/dbf/TableSetReplacement.h"
#include "core/session/Session.h"
#include "words/CatsTable.h"
#include "words/CompanionTables.h"

#include <QFileInfo>

#include <array>
#include <vector>

namespace L = CategoryLayout;

namespace WordImport {

namespace {

// One category's share of an import.
struct Batch
{
    // Category index, 1 to ListedCount, checked by importInto or taken from spreadTargets.
    int index = 0;
    QList<Row> rows;
};

// Each text field paired with the name used for it in a too-long-text message; appendRows writes
// exactly these four fields.
const std::array<std::pair<int, const char *>, 4> TextFields = { {
    { L::Primary, "primary" },
    { L::Secondary, "secondary" },
    { L::Alternative, "alternative" },
    { L::Example, "example" },
} };

// Any field other than Primary, Secondary and Alternative yields the example text, so callers pass
// only fields from TextFields.
QString textOf(const WordLists::ListWord &word, int field)
{
    switch (field) {
    case L::Primary:
        return word.primary;
    case L::Secondary:
        return word.secondary;
    case L::Alternative:
        return word.alternative;
    default:
        return word.example;
    }
}

// Characters a text field holds: W fields two bytes each.
int characters(const dbf::FieldLayout &field)
{
    // A W field of width 40 holds 20 characters; a field of any other type holds one character per
    // byte of width.
    return field.type == 'W' ? field.width / 2 : field.width;
}

// Checks that the table of a batch exists, reads, has the fields written, and holds every text.
QString checkBatch(const Session &session, const Batch &batch, int neededFields)
{
    // Returns the first problem found as a message; an empty string means the batch passed.
    const CategoryTable category(session, L::byIndex(batch.index).tag);
    if (!category.exists())
        return category.path() + QStringLiteral(" not found. Unable to continue");
    try {
        dbf::Table table(category.path(), dbf::OpenMode::ReadOnly, session.databaseKey);
        if (table.fieldCount() < neededFields)
            return category.path() + QStringLiteral(" is not a word table. Unable to continue");
        for (const Row &row : batch.rows) {
            for (const auto &[field, what] : TextFields) {
                // The limit comes from each table's own layout, so each category is held to its
                // own widths; the text is measured in QString units.
                const int room = characters(table.layout(field));
                if (textOf(row.word, field).size() > room)
                    return QStringLiteral("%1, row %2: the %3 text is longer than the %4 "
                                          "characters that %5 holds. Nothing was imported")
                        .arg(row.file)
                        .arg(row.sourceRow)
                        .arg(QString::fromLatin1(what))
                        .arg(room)
                        .arg(QFileInfo(category.path()).fileName());
            }
        }
    } catch (const dbf::Error &e) {
        // Read errors become messages here, so write never gets an exception from the checks.
        return QString::fromUtf8(e.what());
    }
    return {};
}

void appendRows(dbf::Table &table, const QList<Row> &rows, bool learnersWords)
{
    // beginBulkAppend is called once; then every row goes through appendStart, the assignments and
    // append.
    table.beginBulkAppend();
    for (const Row &row : rows) {
        table.appendStart();
        for (const auto &[field, what] : TextFields)
            table.field(field).assign(textOf(row.word, field));
        // Learner's words start with zero word, audio and credit numbers, not recorded on either
        // side, and Custom set to Yes; stock words get only the four texts.
        if (learnersWords) {
            table.field(L::WordNo).assignNumber(0);
            table.field(L::AudioNo).assignNumber(0);
            table.field(L::Credits).assignNumber(0);
            table.field(L::PrimRecorded).assign(L::No);
            table.field(L::SecRecorded).assign(L::No);
            table.field(L::Custom).assign(L::Yes);
        }
        table.append();
    }
}

Result write(const Session &session, const QList<Batch> &batches, bool learnersWords,
             const QStringList &files, const QString &date, const CategoryTable::Progress &progress)
{
    Result result;
    // A change of several tables that a crash cut off is finished (or dropped) first, so the
    // checks read the tables as they are.
    try {
        // If settling fails, nothing is checked or written.
        dbf::TableSetReplacement::finishInterrupted(session.userDataFolder);
    } catch (const dbf::Error &e) {
        result.problem = QString::fromUtf8(e.what()) + QStringLiteral(". Nothing was imported");
        return result;
    }
    // Stock imports need the fields up to Example and learner's imports those up to Custom, so a
    // table with fewer fields is refused before anything is written.
    const int neededFields = learnersWords ? int(L::Custom) : int(L::Example);
    // Every batch is checked before any copy is made, so a problem in the last batch still leaves
    // every table untouched.
    for (const Batch &batch : batches) {
        if (const QString problem = checkBatch(session, batch, neededFields); !problem.isEmpty()) {
            result.problem = problem;
            return result;
        }
    }
    // Every table is written to a copy beside it first; the copies replace the tables as one
    // change, the list of imports with them, so a crash leaves all or none of them.
    dbf::TableSetReplacement change(session.userDataFolder);
    try {
        int done = 0;
        for (const Batch &batch : batches) {
            const QString path = CategoryTable(session, L::byIndex(batch.index).tag).path();
            // The copy of the category's table is opened read-write instead of the table itself,
            // and it is closed before progress is reported and before the next batch's table is
            // opened.
            dbf::Table table(change.copy(path), dbf::OpenMode::ReadWrite, session.databaseKey);
            appendRows(table, batch.rows, learnersWords);
            table.close();
            // Progress counts batches, not rows: three batches give calls with 1 of 3, 2 of 3 and
            // 3 of 3.
            if (progress)
                progress(++done, int(batches.size()));
        }
        const ImportedListsTable lists(session);
        // The real lists table is created if it is absent so that there is one to copy; the file
        // names are then appended to the copy only.
        lists.createIfMissing();
        const ImportedListsTable copy(change.copy(lists.path()), session.databaseKey);
        for (const QString &file : files)
            copy.append(file, date);
        // Only this commit replaces the real tables; an error before it leaves them as they were.
        change.commit();
    } catch (const dbf::Error &e) {
        // The error is passed through change.aboutTarget before its message is used.
        result.problem = QString::fromUtf8(change.aboutTarget(e).what())
            + QStringLiteral(". Nothing was imported");
        return result;
    }
    // Counts are added by category index only after a successful commit; spreadOver gives each
    // batch a different index, so each count is one batch's size.
    for (const Batch &batch : batches)
        result.added[batch.index] += int(batch.rows.size());
    result.done = true;
    return result;
}

} // namespace

// With total 10 and 3 categories the share is 3: the categories get rows 0–2, 3–5 and 6–8, and the
// leftover row 9 goes to the first, giving [0,1,2,9], [3,4,5], [6,7,8]. When total is below
// categories, share is 0 and the first total categories get one row each.
QList<QList<int>> spread(int total, int categories)
{
    QList<QList<int>> shares(std::max(categories, 0));
    // Zero or negative categories return an empty list before the division, so there is no
    // division by zero.
    if (categories <= 0)
        return shares;
    const int share = total / categories;
    int row = 0;
    for (int c = 0; c < categories; ++c)
        for (int k = 0; k < share; ++k)
            shares[c].append(row++);
    // Fewer than categories rows are left after the even shares, so c never passes the last
    // category.
    for (int c = 0; row < total; ++c)
        shares[c].append(row++);
    return shares;
}

QList<int> spreadTargets(const Session &session, L::Kind kind)
{
    const QList<L::Kind> kinds = CatsTable(session).kinds();
    QList<int> targets;
    // kinds[i] describes category i + 1; only the first ListedCount entries are looked at, and a
    // shorter list in cats.dbf just gives fewer targets.
    for (int i = 0; i < L::ListedCount && i < kinds.size(); ++i) {
        if (kinds[i] == kind)
            targets.append(i + 1);
    }
    return targets;
}

QStringList filesOf(const QList<Row> &rows)
{
    QStringList files;
    for (const Row &row : rows) {
        // Duplicates are dropped by a linear search, keeping the order in which names first
        // appear.
        if (!files.contains(row.file))
            files.append(row.file);
    }
    return files;
}

Result importInto(const Session &session, int index, const QList<Row> &rows, const QString &date)
{
    // The index is checked here, before write builds a batch for it.
    if (index < 1 || index > L::ListedCount) {
        Result result;
        result.problem = QStringLiteral("Choose a category to import into");
        return result;
    }
    // Learner's imports go into a single batch and report no progress.
    return write(session, { Batch { index, rows } }, true, filesOf(rows), date, {});
}

Result spreadOver(const Session &session, L::Kind kind, const QList<Row> &rows, const QString &date,
                  const CategoryTable::Progress &progress)
{
    QList<int> targets;
    try {
        // A failure to read cats.dbf becomes the result's problem, and nothing is written.
        targets = spreadTargets(session, kind);
    } catch (const dbf::Error &e) {
        Result result;
        result.problem = QString::fromUtf8(e.what());
        return result;
    }
    if (targets.isEmpty()) {
        Result result;
        result.problem = kind == L::Kind::Phrase
            ? QStringLiteral("No category is a phrase category. Choose Words Only, or make a "
                             "category a phrase category in Manage Words (Rename)")
            : QStringLiteral("No category is a word category. Choose Phrases Only, or make a "
                             "category a word category in Manage Words (Rename)");
        return result;
    }
    const QList<QList<int>> shares = spread(int(rows.size()), int(targets.size()));
    QList<Batch> batches;
    for (qsizetype t = 0; t < targets.size(); ++t) {
        Batch batch { targets[t], {} };
        for (const int r : shares[t])
            batch.rows.append(rows[r]);
        // When there are fewer rows than targets, the later categories get no rows and no batch,
        // so their tables are neither checked nor copied.
        if (!batch.rows.isEmpty())
            batches.append(batch);
    }
    // The recorded files are those of all rows, whichever category received them.
    return write(session, batches, false, filesOf(rows), date, progress);
}

} // namespace WordImport
