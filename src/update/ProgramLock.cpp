#include "update/ProgramLock.h"

#include "core/util/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace ProgramLock {

QString path()
{
    // The program's own configuration folder (~/.config/Glossarion), named here because the
    // updater runs under a name of its own.
    return SingleInstance::lockFilePath(
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("Glossarion")));
}

bool held(const QString &lockFile)
{
    if (!QFile::exists(lockFile))
        return false;
    QLockFile lock(lockFile);
    // The program holds its lock for as long as it runs: only a lock whose process is gone is
    // stale, never one that is merely old.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
}

} // namespace ProgramLock
