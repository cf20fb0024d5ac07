/*
 * Replaces or removes several files of one folder as a single change that survives a crash.
 * replace(), copy() and remove() each add a Step to m_entries, and the first two create a hidden
 * temporary file beside the target for the caller to fill. commit() flushes every temporary file
 * and the folder, then durably writes an encoded record of all steps; from then on applySteps()
 * renames temporaries over their targets, unlinks removals and finally deletes the record.
 * finishInterrupted() replays a record that parses, or drops one that does not, and then unlinks
 * leftover temporary names. If the object is destroyed before commit() reaches the record, its
 * temporaries are unlinked.
 */
#include "core/dbf/TableSetReplacement.h"

#include "core/dbf/DbfError.h"
#include "core/dbf/DbfFile.h"
#include "core/dbf/FaultPoints.h"
#include "core/dbf/RecordBytes.h"
#include "core/dbf/RollbackJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbf {

namespace {

using namespace RecordBytes;

// Layout, little-endian: magic (8) | checksum of everything after it (16) | number of steps (4) |
// per step: target name length (2), target name (UTF-8), temporary name length (2), temporary
// name (UTF-8; empty for a removal).
constexpr char Magic[8] = { 'G', 'L', 'X', 'C', 'H', 'N', 'G', '\1' };
// A record with zero steps is exactly this long, so parse() rejects anything shorter before
// reading the count.
constexpr int HeaderSize = 8 + ChecksumSize + 4;
// A record is a few hundred bytes; anything much larger is not one of ours.
constexpr qint64 MaxRecordBytes = 1 << 20;
// This name has no ".dbf"/".zip" part with a six-character suffix, so isLeftover() never matches
// it and the leftover sweep never unlinks it.
const QString RecordName = QStringLiteral(".tables.change");

// A name that stays inside the folder: no separator, not "." or "..", no NUL.
bool plainName(const QString &name)
{
    // The same check applies to names given by callers and to names read back from a record, so a
    // damaged record cannot make applySteps() rename or unlink anything outside the folder.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(QLatin1Char('/'))
        && !name.contains(QChar(0));
}

// Writes the record and flushes it and the folder.
void writeRecord(const QString &folder, const QByteArray &record)
{
    const QString path = TableSetReplacement::recordPath(folder);
    const QByteArray name = QFile::encodeName(path);
    // allowed equals record.size() unless the ChangeRecordWrite fault point shortens it; a
    // shortened write is followed by FaultPoints::cut().
    const std::int64_t allowed
        = FaultPoints::bytesBeforeCut(FaultPoints::ChangeRecordWrite, record.size());
    const WriteOutcome written = writeDurably(name, record.constData(), allowed);
    if (allowed < record.size())
        FaultPoints::cut();
    if (written != WriteOutcome::Written)
        throw Error(ErrorKind::Io, folder,
                    systemError(QStringLiteral("cannot write the record of a change")));
    // Only after the folder's entry is flushed does the record, and so the change, count as made.
    syncFolderOf(path);
}

// The renames and removals of a change whose record is on disk, then the record's removal. A
// rename whose temporary file is gone was done before.
void applySteps(const QString &folder, const std::vector<TableSetReplacement::Step> &steps)
{
    const QDir dir(folder);
    for (const TableSetReplacement::Step &step : steps) {
        FaultPoints::reached(FaultPoints::ChangeRename);
        const QString target = dir.filePath(step.target);
        // An empty temporary marks a removal; ENOENT is accepted so replaying the same record a
        // second time succeeds.
        if (step.temporary.isEmpty()) {
            if (::unlink(QFile::encodeName(target).constData()) != 0 && errno != ENOENT)
                throw Error(ErrorKind::Io, target, systemError(QStringLiteral("cannot remove")));
            RollbackJournal::discard(target);
            continue;
        }
        const QString temporary = dir.filePath(step.temporary);
        // A rename takes the temporary name away atomically, so a missing temporary means that
        // step already ran before a crash.
        if (!exists(temporary))
            continue;
        // The journal is dropped before the rename, so it is never replayed onto the new table.
        RollbackJournal::discard(target); // it belongs to the table being replaced
        // If this fails the record stays on disk, and the next finishInterrupted() redoes the
        // remaining steps.
        if (::rename(QFile::encodeName(temporary).constData(),
                     QFile::encodeName(target).constData())
            != 0)
            throw Error(ErrorKind::Io, target,
                        systemError(QStringLiteral("cannot replace (the change is finished the "
                                                   "next time the folder is opened)")));
    }
    // The renames must be durable before the record disappears; a crash after an unflushed removal
    // of the record could lose renames with nothing left to redo them.
    syncFolderOf(TableSetReplacement::recordPath(folder));
    FaultPoints::reached(FaultPoints::ChangeRecordRemoval);
    if (::unlink(QFile::encodeName(TableSetReplacement::recordPath(folder)).constData()) != 0
        && errno != ENOENT)
        throw Error(ErrorKind::Io, folder,
                    systemError(QStringLiteral("cannot remove the record of a change")));
    // Makes the record's removal durable.
    syncFolderOf(TableSetReplacement::recordPath(folder));
}

} // namespace

// A cleaned absolute path lets nameInFolder() and aboutTarget() compare folders as plain strings,
// e.g. "data/../data/" becomes the same string as cleanPath(absolutePath()) of "data/x.dbf".
TableSetReplacement::TableSetReplacement(const QString &folder)
    : m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
{ }

// After commit() the temporaries belong to the record, even if applySteps() threw, and must
// survive for finishInterrupted(); unlink errors here are ignored.
TableSetReplacement::~TableSetReplacement()
{
    if (m_committed)
        return;
    const QDir dir(m_folder);
    for (const Step &step : m_entries)
        if (!step.temporary.isEmpty())
            ::unlink(QFile::encodeName(dir.filePath(step.temporary)).constData());
}

QString TableSetReplacement::recordPath(const QString &folder)
{
    return QDir(folder).filePath(RecordName);
}

// Matches ".food.dbf.a1B2c3", ".food.DBF.a1B2c3.x9Y8z7" and ".food.dbf.a1B2c3.journal", but not
// "food.dbf" or ".food.dbf".
bool TableSetReplacement::isLeftover(const QString &fileName)
{
    static const QRegularExpression form(
        QStringLiteral("^\\..+\\.(dbf|zip)(\\.[A-Za-z0-9]{6})+(\\.journal)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return form.match(fileName).hasMatch();
}

// A path must lie directly in m_folder, so a file in a subfolder is refused; a bare name is used
// as it is. Refusing duplicates keeps each target to one step in the record.
QString TableSetReplacement::nameInFolder(const QString &target) const
{
    const QFileInfo info(target);
    QString name = target;
    if (target.contains(QLatin1Char('/'))) {
        if (QDir::cleanPath(info.absolutePath()) != m_folder)
            throw Error(
                ErrorKind::Usage, target,
                QStringLiteral("the table is not in %1, the folder of the change").arg(m_folder));
        name = info.fileName();
    }
    if (!plainName(name))
        throw Error(ErrorKind::Usage, target, QStringLiteral("not the name of a file"));
    for (const Step &step : m_entries)
        if (step.target == name)
            throw Error(ErrorKind::Usage, target,
                        QStringLiteral("the table is already part of the change"));
    if (m_committed)
        throw Error(ErrorKind::Usage, target, QStringLiteral("the change is already made"));
    return name;
}

QString TableSetReplacement::newFile(const QString &name)
{
    const QString target = QDir(m_folder).filePath(name);
    QByteArray pattern
        = QFile::encodeName(QDir(m_folder).filePath(QLatin1Char('.') + name)) + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        throw Error(ErrorKind::Io, target,
                    systemError(QStringLiteral("cannot create a temporary file")));
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st
    {
    };
    mode_t mode = 0644;
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        mode = st.st_mode & 07777;
    ::fchmod(fd, mode);
    ::close(fd);
    const QString temporary = QFile::decodeName(pattern);
    // Only the file name is stored, because the record and applySteps() work by names inside the
    // folder.
    m_entries.push_back({ name, QFileInfo(temporary).fileName() });
    return temporary;
}

QString TableSetReplacement::replace(const QString &target)
{
    const QString name = nameInFolder(target);
    RollbackJournal::settle(QDir(m_folder).filePath(name));
    return newFile(name);
}

QString TableSetReplacement::copy(const QString &target)
{
    const QString name = nameInFolder(target);
    const QString path = QDir(m_folder).filePath(name);
    RollbackJournal::settle(path);
    // The source is opened before newFile(), so a target that cannot be read leaves no temporary
    // behind.
    const DbfFile source(path, false);
    const QString temporary = newFile(name);
    try {
        DbfFile out(temporary, true);
        out.copyFrom(source);
    } catch (const Error &e) {
        // The error is renamed to the target; the temporary is already in m_entries, so the
        // destructor removes it.
        throw Error(e.kind(), path, e.detail());
    }
    return temporary;
}

Error TableSetReplacement::aboutTarget(const Error &error) const
{
    const QFileInfo file(error.file());
    // Only files directly in the folder can match, and removal steps never match because their
    // temporary is empty.
    if (QDir::cleanPath(file.absolutePath()) == m_folder)
        for (const Step &step : m_entries)
            if (!step.temporary.isEmpty() && step.temporary == file.fileName())
                return Error(error.kind(), QDir(m_folder).filePath(step.target), error.detail());
    return error;
}

void TableSetReplacement::remove(const QString &target)
{
    const QString name = nameInFolder(target);
    RollbackJournal::settle(QDir(m_folder).filePath(name));
    // No existence check: applySteps() accepts a target that is already gone.
    m_entries.push_back({ name, QString() });
}

void TableSetReplacement::commit()
{
    if (m_committed)
        throw Error(ErrorKind::Usage, m_folder, QStringLiteral("the change is already made"));
    // With nothing asked for, no record is written, so isMade() stays false.
    if (m_entries.empty()) {
        m_committed = true;
        return;
    }
    // A new record would overwrite an unfinished one whose steps have not all run.
    if (exists(recordPath(m_folder)))
        throw Error(ErrorKind::Usage, m_folder,
                    QStringLiteral("an earlier change of the folder is not finished"));
    const QDir dir(m_folder);
    for (const Step &step : m_entries) {
        if (step.temporary.isEmpty())
            continue;
        try {
            // File contents are flushed before the record exists, so a replayed record never
            // renames a half-written file into place.
            DbfFile(dir.filePath(step.temporary), true).sync();
        } catch (const Error &e) {
            throw Error(e.kind(), dir.filePath(step.target), e.detail());
        }
    }
    syncFolderOf(recordPath(m_folder));
    FaultPoints::reached(FaultPoints::ChangeCopiesWritten);
    writeRecord(m_folder, encode(m_entries));
    // Set before applySteps(), so that a throw from it does not make the destructor unlink files
    // the record still names.
    m_committed = true; // the new files belong to the record now
    applySteps(m_folder, m_entries);
}

void TableSetReplacement::finishInterrupted(const QString &folder)
{
    // A missing folder has nothing to finish and is not an error.
    if (!QFileInfo(folder).isDir())
        return;
    const QString record = recordPath(folder);
    if (exists(record)) {
        QFile file(record);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.read(MaxRecordBytes + 1);
        else
            throw Error(ErrorKind::Io, folder,
                        QStringLiteral("cannot read the record of an interrupted change (%1)")
                            .arg(file.errorString()));
        file.close();
        std::vector<Step> steps;
        // An oversized, truncated or checksum-failing record is treated as never written: its
        // temporaries still exist and are swept as leftovers.
        if (bytes.size() <= MaxRecordBytes && parse(bytes, steps)) {
            applySteps(folder, steps);
        } else {
            // Cut off while it was written: the change was never made. Its new files are
            // removed below with the other leftovers.
            if (::unlink(QFile::encodeName(record).constData()) != 0 && errno != ENOENT)
                throw Error(ErrorKind::Io, folder,
                            systemError(QStringLiteral("cannot remove the record of an "
                                                       "interrupted change")));
            syncFolderOf(record);
        }
    }
    bool removed = false;
    // Hidden is needed because every temporary name starts with a dot.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isLeftover(name))
            continue;
        if (::unlink(QFile::encodeName(QDir(folder).filePath(name)).constData()) != 0
            && errno != ENOENT)
            throw Error(
                ErrorKind::Io, folder,
                systemError(QStringLiteral("cannot remove the temporary file %1").arg(name)));
        removed = true;
    }
    // One folder flush covers all the unlinks.
    if (removed)
        syncFolderOf(record);
}

// Example: one step {"food.dbf", ".food.dbf.a1B2c3"} gives a body of 4 + 2+8 + 2+16 = 32 bytes,
// and a record of 8 + 16 + 32 = 56 bytes.
QByteArray TableSetReplacement::encode(const std::vector<Step> &steps)
{
    QByteArray body;
    putLe(body, steps.size(), 4);
    for (const Step &step : steps) {
        for (const QString &name : { step.target, step.temporary }) {
            const QByteArray bytes = name.toUtf8();
            putLe(body, std::uint64_t(bytes.size()), 2);
            body.append(bytes);
        }
    }
    QByteArray out(Magic, sizeof Magic);
    out.append(checksum(body.constData(), body.size()));
    out.append(body);
    return out;
}

bool TableSetReplacement::parse(const QByteArray &record, std::vector<Step> &steps)
{
    // steps is emptied first and filled only on success, so a false result always leaves it empty.
    steps.clear();
    if (record.size() < HeaderSize || std::memcmp(record.constData(), Magic, sizeof Magic) != 0)
        return false;
    const qsizetype bodyStart = qsizetype(sizeof Magic) + ChecksumSize;
    // The checksum covers the count and every step, so a record cut short anywhere fails here.
    if (checksum(record.constData() + bodyStart, record.size() - bodyStart)
        != record.mid(sizeof Magic, ChecksumSize))
        return false;
    const std::uint64_t count = le(record.constData() + bodyStart, 4);
    qsizetype at = HeaderSize;
    std::vector<Step> read;
    // A huge count cannot run long: each step needs at least four more bytes, and a short read
    // returns false.
    for (std::uint64_t i = 0; i < count; ++i) {
        QString names[2];
        for (QString &name : names) {
            if (record.size() - at < 2)
                return false;
            const auto length = qsizetype(le(record.constData() + at, 2));
            at += 2;
            if (record.size() - at < length)
                return false;
            name = QString::fromUtf8(record.constData() + at, length);
            at += length;
        }
        if (!plainName(names[0]) || (!names[1].isEmpty() && !plainName(names[1])))
            return false;
        read.push_back({ names[0], names[1] });
    }
    // Trailing bytes after the last step also mark the record as not whole.
    if (at != record.size())
        return false;
    steps = std::move(read);
    return true;
}

} // namespace dbf
