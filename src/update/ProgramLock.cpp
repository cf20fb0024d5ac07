#include "update/ProgramLock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace ProgramLock {

QString path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Glossarion/glossarion.lock"));
}

bool held(const QString &lockFile)
{
    if (!QFile::exists(lockFile))
        return false;
    QLockFile lock(lockFile);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
}

} // namespace ProgramLock
