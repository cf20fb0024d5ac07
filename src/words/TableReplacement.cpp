#include "TableReplacement.h"

#include "DbfError.h"
#include "DbfFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(const QString &what)
{
    return what + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(errno))
        + QLatin1Char(')');
}

// Runs `work`, reporting a failure of the temporary file under the target's name.
template<typename Work> void asTarget(const QString &target, const QString &temp, Work work)
{
    try {
        work();
    } catch (const dbf::Error &e) {
        if (e.file() == temp)
            throw dbf::Error(e.kind(), target, e.detail());
        throw;
    }
}

} // namespace

TableReplacement::TableReplacement(const QString &target)
    : m_target(target)
{
    const QFileInfo info(target);
    QByteArray pattern
        = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName())
        + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        throw dbf::Error(dbf::ErrorKind::Io, target,
                         systemError(QStringLiteral("cannot create a temporary file")));
    // The new table keeps the permissions of the one it replaces.
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    else
        ::fchmod(fd, 0644);
    ::close(fd);
    m_tempPath = QFile::decodeName(pattern);
}

TableReplacement::~TableReplacement()
{
    if (!m_committed)
        ::unlink(QFile::encodeName(m_tempPath).constData());
}

void TableReplacement::copyTarget()
{
    asTarget(m_target, m_tempPath, [this] {
        const dbf::DbfFile source(m_target, false);
        dbf::DbfFile copy(m_tempPath, true);
        constexpr std::int64_t Chunk = 1 << 20;
        QByteArray buffer(Chunk, Qt::Uninitialized);
        const std::int64_t size = source.size();
        for (std::int64_t offset = 0; offset < size; offset += Chunk) {
            const std::int64_t length = std::min(Chunk, size - offset);
            source.readAt(offset, buffer.data(), length);
            copy.writeAt(offset, buffer.constData(), length);
        }
    });
}

void TableReplacement::write(const std::function<void(const QString &)> &work)
{
    asTarget(m_target, m_tempPath, [&] { work(m_tempPath); });
}

void TableReplacement::commit()
{
    asTarget(m_target, m_tempPath, [this] { dbf::DbfFile(m_tempPath, true).sync(); });
    if (::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_target).constData())
        != 0)
        throw dbf::Error(dbf::ErrorKind::Io, m_target,
                         systemError(QStringLiteral("cannot replace the table")));
    m_committed = true;
    const QByteArray folder = QFile::encodeName(QFileInfo(m_target).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
