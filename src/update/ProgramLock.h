#pragma once

#include <QString>

// The lock the running Glossarion holds (a QLockFile) and the wait for it to go. The updater
// replaces nothing while the lock is held by a running program.
namespace ProgramLock {

// Where the running program keeps its lock file.
QString path();
// Whether a live process holds the lock at `lockFile` (a stale lock does not count).
bool held(const QString &lockFile);

} // namespace ProgramLock
