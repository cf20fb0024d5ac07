/*
 * Makes changes to a table undoable across a crash. write() reads the old bytes of every range and
 * stores them, with the table size, in a hidden checksummed file beside the table. It flushes that
 * file and its folder before touching the table, writes and syncs the new bytes, then removes the
 * file. recover() puts the old bytes back and truncates when a valid journal is found. A journal
 * that fails its checks is only removed, because the table is not written until the journal is
 * complete on disk. settle() recovers when the table exists and only discards otherwise.
 */
#include "core/dbf/RollbackJournal.h"

#include "core/dbf/DbfError.h"
#include "core/dbf/FaultPoints.h"
#include "core/dbf/RecordBytes.h"

#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbf {

namespace {

using namespace RecordBytes;

// Layout, little-endian: magic (8) | checksum of everything after it (16) | table size (8) |
// number of places (4) | per place: offset (8), length (4), the old bytes.
constexpr char Magic[8] = { 'G', 'L', 'X', 'J', 'R', 'N', 'L', '\1' };
// The header is 8 + 16 + 8 + 4 = 36 bytes before the first place.
constexpr int HeaderSize = 8 + ChecksumSize + 8 + 4;
constexpr int PlaceHeaderSize = 8 + 4;

// Writes the journal and flushes it to disk; throws dbf::Error naming the table.
void writeJournalFile(const QString &tablePath, const QByteArray &journal)
{
    const QByteArray name = QFile::encodeName(RollbackJournal::pathFor(tablePath));
    switch (writeDurably(name, journal.constData(), journal.size())) {
    case WriteOutcome::Written:
        break;
    case WriteOutcome::NotCreated:
        throw Error(ErrorKind::Io, tablePath,
                    systemError(QStringLiteral("cannot create the journal beside the table")));
    case WriteOutcome::NotWritten:
        throw Error(ErrorKind::Io, tablePath,
                    systemError(QStringLiteral("cannot write the journal beside the table")));
    }
    // Syncing the folder makes the journal's directory entry survive a crash, not just its
    // contents.
    syncFolderOf(tablePath);
}

void removeJournal(const QString &tablePath)
{
    const QByteArray name = QFile::encodeName(RollbackJournal::pathFor(tablePath));
    // A journal that is already gone counts as removed, so removing twice is harmless.
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        throw Error(ErrorKind::Io, tablePath,
                    systemError(QStringLiteral("cannot remove the journal beside the table")));
}

// Puts old bytes back and flushes the table.
void restore(DbfFile &table, std::int64_t tableSize,
             const std::vector<RollbackJournal::Change> &old)
{
    for (const RollbackJournal::Change &c : old)
        table.writeAt(c.offset, c.bytes.constData(), c.bytes.size());
    // Anything beyond the recorded size is cut off, bringing the table back to its size before the
    // change.
    if (table.size() > tableSize)
        table.truncate(tableSize);
    table.sync();
}

} // namespace

QString RollbackJournal::pathFor(const QString &tablePath)
{
    const QFileInfo info(tablePath);
    // Example: "dir/terms.dbf" gives "dir/.terms.dbf.journal".
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".journal");
}

QByteArray RollbackJournal::encode(std::int64_t tableSize, const std::vector<Change> &oldBytes)
{
    QByteArray body;
    putLe(body, std::uint64_t(tableSize), 8);
    putLe(body, oldBytes.size(), 4);
    for (const Change &c : oldBytes) {
        putLe(body, std::uint64_t(c.offset), 8);
        putLe(body, std::uint64_t(c.bytes.size()), 4);
        body.append(c.bytes);
    }
    QByteArray out(Magic, sizeof Magic);
    out.append(checksum(body.constData(), body.size()));
    out.append(body);
    return out;
}

bool RollbackJournal::parse(const QByteArray &journal, std::int64_t &tableSize,
                            std::vector<Change> &oldBytes)
{
    oldBytes.clear();
    if (journal.size() < HeaderSize || std::memcmp(journal.constData(), Magic, sizeof Magic) != 0)
        return false;
    const qsizetype bodyStart = qsizetype(sizeof Magic) + ChecksumSize;
    // The checksum covers everything after it, so a torn or altered journal is rejected as a
    // whole.
    if (checksum(journal.constData() + bodyStart, journal.size() - bodyStart)
        != journal.mid(sizeof Magic, ChecksumSize))
        return false;
    const char *p = journal.constData() + bodyStart;
    const std::uint64_t size = le(p, 8);
    const std::uint64_t count = le(p + 8, 4);
    // A size above INT64_MAX is refused because it cannot become a valid int64 table size.
    if (size > std::uint64_t(INT64_MAX))
        return false;
    tableSize = std::int64_t(size);
    qsizetype at = HeaderSize;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (journal.size() - at < PlaceHeaderSize)
            return false;
        const std::uint64_t offset = le(journal.constData() + at, 8);
        const std::uint64_t length = le(journal.constData() + at + 8, 4);
        at += PlaceHeaderSize;
        // Every place lies inside the table as it was.
        if (offset > size || length > size - offset || std::uint64_t(journal.size() - at) < length)
            return false;
        oldBytes.push_back({ std::int64_t(offset), journal.mid(at, qsizetype(length)) });
        at += qsizetype(length);
    }
    // Trailing bytes make the journal invalid. The places are cleared so the caller never restores
    // part of it.
    if (at != journal.size()) {
        oldBytes.clear();
        return false;
    }
    return true;
}

void RollbackJournal::write(DbfFile &table, const std::vector<Change> &changes)
{
    if (changes.empty())
        return;
    const std::int64_t tableSize = table.size();
    std::vector<Change> old;
    old.reserve(changes.size());
    for (const Change &c : changes) {
        // Changes may only overwrite existing bytes, so the table cannot grow through this path.
        if (c.offset < 0 || c.offset + c.bytes.size() > tableSize)
            throw Error(ErrorKind::Usage, table.path(),
                        QStringLiteral("a change reaches beyond the end of the table"));
        QByteArray bytes(c.bytes.size(), Qt::Uninitialized);
        table.readAt(c.offset, bytes.data(), bytes.size());
        old.push_back({ c.offset, std::move(bytes) });
    }
    // The journal is durable on disk before the first table byte is written, which is what makes a
    // crash at any later step recoverable.
    writeJournalFile(table.path(), encode(tableSize, old));
    FaultPoints::reached(FaultPoints::JournalWritten);

    try {
        for (const Change &c : changes) {
            const std::int64_t length = c.bytes.size();
            const std::int64_t allowed
                = FaultPoints::bytesBeforeCut(FaultPoints::TableWrite, length);
            table.writeAt(c.offset, c.bytes.constData(), allowed);
            if (allowed < length)
                FaultPoints::cut();
        }
        // The data is synced before the journal goes, so the journal is removed only once the new
        // bytes are on disk.
        table.syncData();
    } catch (const Error &) {
        // Put the old bytes back now if we can; if not, the journal stays for the next open.
        try {
            restore(table, tableSize, old);
            removeJournal(table.path());
        } catch (const Error &) { }
        // The original error is rethrown whether or not the restore succeeded.
        throw;
    }
    removeJournal(table.path());
}

void RollbackJournal::recover(const QString &tablePath)
{
    const QString journalPath = pathFor(tablePath);
    if (!exists(journalPath))
        return;
    QFile file(journalPath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorKind::Io, tablePath,
                    QStringLiteral("cannot read the journal of an interrupted change (%1)")
                        .arg(file.errorString()));
    const QByteArray journal = file.readAll();
    file.close();

    std::int64_t tableSize = 0;
    std::vector<Change> old;
    // When parse fails, the journal was torn before any table write, so it is only removed.
    if (parse(journal, tableSize, old)) {
        try {
            DbfFile table(tablePath, true);
            restore(table, tableSize, old);
        } catch (const Error &e) {
            throw Error(
                e.kind(), tablePath,
                QStringLiteral("an interrupted change cannot be undone (%1)").arg(e.detail()));
        }
    }
    try {
        removeJournal(tablePath);
    } catch (const Error &e) {
        throw Error(e.kind(), tablePath,
                    QStringLiteral("the folder cannot be written, so an interrupted change cannot "
                                   "be finished (%1)")
                        .arg(e.detail()));
    }
    // This makes the journal's removal durable.
    syncFolderOf(tablePath);
}

void RollbackJournal::discard(const QString &tablePath)
{
    removeJournal(tablePath);
}

void RollbackJournal::settle(const QString &tablePath)
{
    // A journal beside a missing table cannot be applied, so it is only removed.
    if (QFileInfo(tablePath).isFile())
        recover(tablePath);
    else
        discard(tablePath);
}

} // namespace dbf
