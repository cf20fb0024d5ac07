/*
 * POSIX file access for the table engine. DbfFile owns one descriptor, reads and writes at fixed
 * offsets with retries until every byte is done, and turns each failure into a dbf::Error.
 * ReplacementFile creates a hidden temporary file beside its target, lets the caller fill it
 * through file(), then commit() flushes it by path, renames it over the target and flushes the
 * folder. syncFolderOf() is shared by that commit and by callers outside.
 */
#include "core/dbf/DbfFile.h"

#include "core/dbf/DbfError.h"

#include <QByteArray>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbf {

namespace {

// Reads errno when called, so it must come straight after the failing call, before anything else
// can change errno.
QString systemError(const QString &what)
{
    return what + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(errno))
        + QLatin1Char(')');
}

} // namespace

void syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // O_DIRECTORY makes the open fail for anything that is not a folder; any failure silently
    // skips the flush.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

DbfFile::DbfFile(const QString &path, bool writable)
    : m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor out of child processes started by the program.
    m_fd = ::open(name.constData(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (m_fd < 0) {
        // Only ENOENT counts as NotFound; every other errno, permission errors included, is Io.
        const ErrorKind kind = errno == ENOENT ? ErrorKind::NotFound : ErrorKind::Io;
        throw Error(kind, path,
                    kind == ErrorKind::NotFound ? QStringLiteral("file not found")
                                                : systemError(QStringLiteral("cannot open")));
    }
    struct stat st
    {
    };
    // A failed fstat is not an error here. Folders and devices are refused, and the descriptor is
    // closed first because the destructor does not run when a constructor throws.
    if (::fstat(m_fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        close();
        throw Error(ErrorKind::NotDbase, path, QStringLiteral("not a regular file"));
    }
}

DbfFile::~DbfFile()
{
    close();
}

DbfFile::DbfFile(DbfFile &&other) noexcept
    : m_fd(other.m_fd)
    , m_path(std::move(other.m_path))
{
    // The moved-from object gets -1, so its destructor closes nothing.
    other.m_fd = -1;
}

DbfFile &DbfFile::operator=(DbfFile &&other) noexcept
{
    // Without the self-check, close() would shut the descriptor that is about to be kept.
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

void DbfFile::copyFrom(const DbfFile &source)
{
    // A file of 2.5 MiB is copied as chunks of 1, 1 and 0.5 MiB. Bytes beyond the source's size in
    // this file are not removed; truncate() does that.
    constexpr std::int64_t Chunk = 1 << 20;
    QByteArray buffer(Chunk, Qt::Uninitialized);
    const std::int64_t size = source.size();
    for (std::int64_t offset = 0; offset < size; offset += Chunk) {
        const std::int64_t length = std::min(Chunk, size - offset);
        source.readAt(offset, buffer.data(), length);
        writeAt(offset, buffer.constData(), length);
    }
}

std::int64_t DbfFile::size() const
{
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0)
        throw Error(ErrorKind::Io, m_path, systemError(QStringLiteral("cannot read the size")));
    return st.st_size;
}

void DbfFile::readAt(std::int64_t offset, void *buffer, std::int64_t length) const
{
    auto *out = static_cast<char *>(buffer);
    // pread may return fewer bytes than asked. Interrupted calls retry, and a return of 0 means
    // the file ended before length bytes were read.
    while (length > 0) {
        const ssize_t n = ::pread(m_fd, out, static_cast<size_t>(length), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Error(ErrorKind::Io, m_path, systemError(QStringLiteral("read failed")));
        if (n == 0)
            throw Error(ErrorKind::Corrupt, m_path, QStringLiteral("the file ends too early"));
        out += n;
        offset += n;
        length -= n;
    }
}

void DbfFile::writeAt(std::int64_t offset, const void *buffer, std::int64_t length)
{
    const auto *in = static_cast<const char *>(buffer);
    while (length > 0) {
        const ssize_t n = ::pwrite(m_fd, in, static_cast<size_t>(length), offset);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 also counts as failure, so the loop cannot spin without making progress.
        if (n <= 0)
            throw Error(ErrorKind::Io, m_path, systemError(QStringLiteral("write failed")));
        in += n;
        offset += n;
        length -= n;
    }
}

void DbfFile::truncate(std::int64_t size)
{
    if (::ftruncate(m_fd, size) != 0)
        throw Error(ErrorKind::Io, m_path,
                    systemError(QStringLiteral("cannot cut the file short")));
}

void DbfFile::sync()
{
    if (::fsync(m_fd) != 0)
        throw Error(ErrorKind::Io, m_path, systemError(QStringLiteral("flush to disk failed")));
}

void DbfFile::syncData()
{
    if (::fdatasync(m_fd) != 0)
        throw Error(ErrorKind::Io, m_path, systemError(QStringLiteral("flush to disk failed")));
}

void DbfFile::close()
{
    // Safe to call twice: -1 marks the file as closed.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

ReplacementFile::ReplacementFile(const QString &target)
    : m_target(target)
{
    const QFileInfo info(target);
    // The temporary name is ".<name>.XXXXXX" in the target's own folder, so the rename stays on
    // one file system.
    QByteArray pattern
        = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName())
        + ".XXXXXX";
    // mkostemp fills in the Xs in the buffer itself, which is why the path is read back from
    // pattern afterwards.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        throw Error(ErrorKind::Io, target,
                    systemError(QStringLiteral("cannot create a temporary file")));
    m_tempPath = QFile::decodeName(pattern);
    m_file.m_fd = fd;
    // The target's path is used in errors, so messages name the file the caller asked for.
    m_file.m_path = target;

    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st
    {
    };
    mode_t mode = 0644;
    // Only the permission bits, including setuid, setgid and sticky, are carried over.
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        mode = st.st_mode & 07777;
    ::fchmod(fd, mode);
}

ReplacementFile::~ReplacementFile()
{
    // After a successful commit the temporary name no longer exists, so it is removed only when no
    // commit happened.
    if (!m_committed) {
        m_file.close();
        ::unlink(QFile::encodeName(m_tempPath).constData());
    }
}

void ReplacementFile::commit()
{
    // Flushed by path, not through our descriptor: the file may have been written, or even
    // replaced, through its path meanwhile.
    m_file.close();
    try {
        // Errors from the reopen or the flush are thrown again under the target's name.
        DbfFile(m_tempPath, true).sync();
    } catch (const Error &e) {
        throw Error(e.kind(), m_target, e.detail());
    }
    if (::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_target).constData())
        != 0)
        throw Error(ErrorKind::Io, m_target, systemError(QStringLiteral("cannot replace")));
    // Set before the folder flush, so the destructor never unlinks the name that has just been
    // renamed; failures of the folder flush are ignored.
    m_committed = true;
    syncFolderOf(m_target);
}

} // namespace dbf
