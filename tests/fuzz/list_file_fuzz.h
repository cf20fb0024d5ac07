#pragma once

// Shared by the fuzz targets whose reader takes a file: the input is written to a file in a
// folder of the run's own (in memory where /dev/shm exists) and read from there.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ListFileFuzz {

inline QString inputFile(const char *target, const QString &name, const std::uint8_t *data,
                         std::size_t size)
{
    static const QTemporaryDir dir([target] {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
        return base + QLatin1Char('/') + QString::fromLatin1(target) + QStringLiteral("-XXXXXX");
    }());
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "%s: cannot write %s\n", target, qPrintable(path));
        std::abort();
    }
    return path;
}

inline void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "list fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace ListFileFuzz
