/*
 * Lays out the update files in one absolute program folder and replaces the installed program with
 * POSIX calls. A download is first checked by checkDownload. install then marks it runnable, keeps
 * the current program under a second name and renames the download over it, so the program path
 * always names a whole file; rollBack reverses that rename. writePending and pending record
 * whether a freshly started program has yet reported running, and the folder is fsynced after each
 * rename so the new names reach the disk.
 */
#include "update/UpdateFolder.h"

#include "update/UpdateSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError()
{
    // Reads errno, so it must be called straight after the failing system call.
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool syncFolder(const QString &folder)
{
    // Opens the directory itself and fsyncs it, which makes the renames inside it durable; the
    // result is returned, but the callers here ignore it.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// A whole copy of `from` at `to` (through a temporary file, synced), keeping permissions.
bool syncedCopy(const QString &from, const QString &to)
{
    QFile source(from);
    QSaveFile target(to);
    // QSaveFile writes to a temporary file and replaces `to` only on commit, so a failed copy
    // leaves `to` as it was.
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return false;
    while (!source.atEnd()) {
        const QByteArray piece = source.read(1 << 20);
        if (piece.isEmpty() || target.write(piece) != piece.size()) {
            target.cancelWriting();
            return false;
        }
    }
    if (!target.commit())
        return false;
    return QFile::setPermissions(to, source.permissions());
}

// Makes `link` a second name of `file` (replacing what `link` was), or a synced copy of it on a
// file system without hard links.
bool keepAs(const QString &file, const QString &link)
{
    const QString temporary = link + QStringLiteral(".new");
    QFile::remove(temporary);
    // The hard link is tried first, and the file is copied only when linking fails; a leftover
    // .new is removed beforehand because link() fails when its target exists.
    if (::link(QFile::encodeName(file).constData(), QFile::encodeName(temporary).constData()) != 0
        && !syncedCopy(file, temporary)) {
        QFile::remove(temporary);
        return false;
    }
    // rename() replaces `link` in one step, so `link` always names a whole file.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(link).constData())
        != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace

UpdateFolder::UpdateFolder(QString folder)
    : m_folder(QDir(folder).absolutePath())
{ }

QString UpdateFolder::file(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

QString UpdateFolder::program() const
{
    return file(QStringLiteral("glossarion"));
}

QString UpdateFolder::oldProgram() const
{
    return file(QStringLiteral("glossarion.old"));
}

QString UpdateFolder::updateFile() const
{
    return file(QStringLiteral("updatefile"));
}

QString UpdateFolder::versionFile() const
{
    return file(QStringLiteral("version.ini"));
}

QString UpdateFolder::versionSignature() const
{
    return file(QStringLiteral("version.ini.sig"));
}

QString UpdateFolder::pendingMarker() const
{
    return file(QStringLiteral("update.pending"));
}

std::optional<ProgramVersion> UpdateFolder::installedVersion() const
{
    return ProgramMarker::read(program());
}

QString UpdateFolder::checkDownload(const VersionFile &version, const QByteArray &publicKey) const
{
    QString problem;
    const qint64 size = QFileInfo(updateFile()).size();
    if (!QFileInfo::exists(updateFile()))
        problem = QStringLiteral("The new program file was not downloaded.");
    else if (size != version.size)
        problem = QStringLiteral("The downloaded program file has %1 bytes instead of %2: the "
                                 "download is incomplete or not the published file.")
                      .arg(size)
                      .arg(version.size);
    else if (!UpdateSignature::verifyFile(updateFile(), version.signature, publicKey))
        problem = QStringLiteral("The downloaded program file does not carry a valid signature: "
                                 "it has been changed or damaged.");
    else if (ProgramMarker::read(updateFile()) != version.version)
        problem = QStringLiteral("The downloaded program file is not version %1.")
                      .arg(version.versionText);
    // Every failed check deletes the download, so the next attempt fetches it again from scratch.
    if (!problem.isEmpty())
        QFile::remove(updateFile());
    return problem;
}

QString UpdateFolder::install() const
{
    const QByteArray update = QFile::encodeName(updateFile());
    // 0755: the owner may read, write and run the file; everyone else may read and run it.
    if (::chmod(update.constData(), 0755) != 0)
        return QStringLiteral("Unable to make the new program file runnable: %1")
            .arg(systemError());
    // A first install with no program yet skips the backup; otherwise the backup must succeed
    // before anything is replaced.
    if (QFileInfo::exists(program()) && !keepAs(program(), oldProgram()))
        return QStringLiteral("Unable to keep the current program as glossarion.old: %1")
            .arg(systemError());
    // rename over an existing name is atomic, so glossarion is at every moment either the whole
    // old file or the whole new one.
    if (::rename(update.constData(), QFile::encodeName(program()).constData()) != 0)
        return QStringLiteral("Unable to put the new program in place: %1").arg(systemError());
    syncFolder(m_folder);
    return QString();
}

QString UpdateFolder::rollBack() const
{
    if (!QFileInfo::exists(oldProgram()))
        return QStringLiteral("The previous program file glossarion.old is missing.");
    if (::rename(QFile::encodeName(oldProgram()).constData(),
                 QFile::encodeName(program()).constData())
        != 0)
        return QStringLiteral("Unable to put the previous program back: %1").arg(systemError());
    syncFolder(m_folder);
    return QString();
}

bool UpdateFolder::writePending(const QString &version) const
{
    QSaveFile marker(pendingMarker());
    return marker.open(QIODevice::WriteOnly) && marker.write(version.toUtf8()) >= 0
        && marker.commit();
}

bool UpdateFolder::pending() const
{
    return QFileInfo::exists(pendingMarker());
}

// Static and keyed by folder name, because the running program has no UpdateFolder; the file name
// must match pendingMarker.
void UpdateFolder::clearPending(const QString &programFolder)
{
    QFile::remove(QDir(programFolder).filePath(QStringLiteral("update.pending")));
}
