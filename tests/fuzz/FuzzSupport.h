#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Helpers shared by the fuzz targets.
namespace FuzzSupport {

// A folder for the target's files that lives as long as the process, in memory (/dev/shm) where
// there is one: flushing files to disk would slow every run down many times.
const QString &workFolder(const char *target);

// Writes the input to a file; aborts when that fails.
void writeFile(const QString &path, const std::uint8_t *data, std::size_t size);

// Aborts with the target's name and `what` unless `condition` holds: a finding.
void check(bool condition, const char *target, const char *what);

// Every file and folder below `folder`, as paths relative to it, sorted.
QStringList everything(const QString &folder);

inline QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace FuzzSupport
