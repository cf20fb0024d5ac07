/*
 * Reads and appends records of the hot-list category table through dbf::Table, opened with the
 * session's database key. isHotlisted only reads. add opens the table for writing, refuses a word
 * whose text is already there and numbers the new record after the last one read. A missing table
 * is not an error: the lookup says no and the add reports Missing.
 */
#include "study/testing/Hotlist.h"

#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"

#include <QFileInfo>

namespace L = CategoryLayout;

namespace Hotlist {

namespace {

void requireLayout(const dbf::Table &table)
{
    // This is checked before any field is written, so a table with fewer fields than the hot-list
    // layout stops the append with a Corrupt error.
    if (table.fieldCount() < L::HotListFieldCount)
        throw dbf::Error(dbf::ErrorKind::Corrupt, table.path(),
                         QStringLiteral("the table does not have the fields of the hot list"));
}

} // namespace

QString path(const Session &session)
{
    return CategoryTable(session, L::byIndex(L::HotList).tag).path();
}

bool isHotlisted(const Session &session, const QString &primary)
{
    const QString file = path(session);
    if (!QFileInfo::exists(file))
        return false;
    dbf::Table table(file, dbf::OpenMode::ReadOnly, session.databaseKey);
    // Only the record's side is trimmed; `primary` is only lowercased.
    const QString wanted = primary.toLower();
    for (bool more = table.first(); more; more = table.skip())
        if (table.field(L::Primary).text().trimmed().toLower() == wanted)
            return true;
    return false;
}

Added add(const Session &session, const Word &word, const QString &sourceWord,
          const QString &targetWord)
{
    Added added;
    const QString file = path(session);
    if (!QFileInfo::exists(file))
        return added;

    dbf::Table table(file, dbf::OpenMode::ReadWrite, session.databaseKey);
    requireLayout(table);
    int lastNumber = 0;
    // lastNumber ends as the WordNo of the last record read, not the largest. WordNo 5, 9, 7 gives
    // a new record numbered 8.
    for (bool more = table.first(); more; more = table.skip()) {
        const QString secondary = table.field(L::Secondary).text().trimmed();
        // This comparison is exact and case-sensitive, unlike the one in isHotlisted, and a match
        // returns before anything is written.
        if (secondary == sourceWord || secondary == targetWord) {
            added.outcome = Added::AlreadyThere;
            return added;
        }
        lastNumber = int(table.field(L::WordNo).toInt());
    }

    auto yesNo = [](bool yes) { return yes ? L::Yes : L::No; };
    added.wordNumber = lastNumber + 1;
    table.appendStart();
    table.field(L::WordNo).assignNumber(added.wordNumber);
    table.field(L::AudioNo).assignNumber(word.audioNo);
    table.field(L::Primary).assign(word.primary);
    table.field(L::Secondary).assign(word.secondary);
    table.field(L::Alternative).assign(word.alternative);
    table.field(L::Example).assign(word.example);
    table.field(L::Banked).assign(L::No);
    table.field(L::SpareFlag).assign(QStringLiteral("N"));
    table.field(L::Credits).assignNumber(0);
    table.field(L::Annotation).assign(word.annotation);
    // PrimRecorded and SecRecorded are filled only for custom words: Yes when the word carries
    // that side's recording path, No otherwise.
    if (word.custom) {
        table.field(L::PrimRecorded).assign(yesNo(!word.primaryAudio.isEmpty()));
        table.field(L::SecRecorded).assign(yesNo(!word.secondaryAudio.isEmpty()));
    }
    table.field(L::Custom).assign(yesNo(word.custom));
    table.field(L::PrimAudio).assign(word.primaryAudio);
    table.field(L::SecAudio).assign(word.secondaryAudio);
    table.field(L::HotListImage).assign(word.image);
    table.field(L::HotListImageSet).assign(word.imageSet);
    table.append();
    // The count is taken after the append, so it includes the new record.
    added.words = table.recordCount();
    table.close();
    added.outcome = Added::Done;
    return added;
}

} // namespace Hotlist
