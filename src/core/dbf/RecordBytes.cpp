/*
 * Implements the byte helpers shared by the engine's journal and change records. writeDurably
 * opens, writes in a loop, fdatasyncs and closes, removing the file when any step fails. checksum
 * hashes with libsodium's generic hash.
 */
#include "core/dbf/RecordBytes.h"

#include <QFile>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbf::RecordBytes {

void putLe(QByteArray &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

std::uint64_t le(const char *p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | std::uint8_t(p[i]);
    return value;
}

QByteArray checksum(const char *data, qsizetype length)
{
    // The static runs sodium_init once, on first use.
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    QByteArray sum(ChecksumSize, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(sum.data()), ChecksumSize,
                       reinterpret_cast<const unsigned char *>(data),
                       static_cast<unsigned long long>(length), nullptr, 0);
    return sum;
}

QString systemError(const QString &what)
{
    return what + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(errno))
        + QLatin1Char(')');
}

WriteOutcome writeDurably(const QByteArray &name, const char *data, qint64 length)
{
    // The file is created with mode 0600, and an existing file is emptied first.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return WriteOutcome::NotCreated;
    bool ok = true;
    while (ok && length > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(length));
        // A write interrupted by a signal is retried. A zero-byte write counts as failure, so the
        // loop cannot spin.
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            data += n;
            length -= n;
        }
    }
    ok = ok && ::fdatasync(fd) == 0;
    // errno is saved before close and unlink can change it, then restored so the caller's
    // systemError() reports the write or sync failure.
    const int savedErrno = errno;
    ::close(fd);
    if (ok)
        return WriteOutcome::Written;
    ::unlink(name.constData());
    errno = savedErrno;
    return WriteOutcome::NotWritten;
}

bool exists(const QString &path)
{
    struct stat st
    {
    };
    // lstat does not follow links, so a dangling symbolic link still counts as existing.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace dbf::RecordBytes
