#pragma once

#include "core/dbf/DbfFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace dbf {

// All-or-nothing changes of bytes inside an existing table file.
//
// Before the table is touched, the old bytes of every place about to change go to a journal
// beside it (".<file name>.journal"): a header with the table's size and a checksum, then each
// place's offset and old bytes. The journal and its folder are flushed to disk, the table is
// written and flushed, and the journal is removed. Whoever opens the table next and finds a whole
// journal (its checksum matches) puts the old bytes back first, so an interrupted change leaves
// the table as it was before; a journal that is not whole was cut off before the table was
// touched and is simply removed.
class RollbackJournal
{
public:
    struct Change
    {
        std::int64_t offset = 0;
        QByteArray bytes;
    };

    // ".<file name>.journal" in the table's folder.
    static QString pathFor(const QString &tablePath);

    // Writes `changes` (inside the file, none overlapping) to `table` all or nothing, as above.
    // Throws dbf::Error naming the table on failure; a failure after the journal is on disk puts
    // the old bytes back before it throws, or leaves the journal for the next open to do so.
    static void write(DbfFile &table, const std::vector<Change> &changes);

    // Finishes what a journal beside `tablePath` says: a whole journal's old bytes go back into
    // the table, which is flushed, then the journal is removed; one that is not whole is removed.
    // Nothing happens without a journal. Throws dbf::Error naming the table when that cannot be
    // done (the table or its folder cannot be written).
    static void recover(const QString &tablePath);

    // Removes a journal beside `tablePath` without acting on it (before the table is replaced).
    static void discard(const QString &tablePath);

    // Before a table is copied or replaced: recovers its journal when the table is there, and
    // discards it when it is not, so no journal is left to be replayed onto a new table.
    static void settle(const QString &tablePath);

    // The journal's bytes for a table of `tableSize` bytes and the old bytes of its places; and
    // back. parse() gives false for anything that is not a whole journal.
    static QByteArray encode(std::int64_t tableSize, const std::vector<Change> &oldBytes);
    static bool parse(const QByteArray &journal, std::int64_t &tableSize,
                      std::vector<Change> &oldBytes);
};

} // namespace dbf
