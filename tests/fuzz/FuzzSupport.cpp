/*
 * Helpers shared by the fuzz targets. Each failure prints a message to stderr and calls
 * std::abort, which libFuzzer records as a crash. Files go to one temporary folder, made on first
 * use and kept for the life of the process.
 */
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace FuzzSupport {

const QString &workFolder(const char *target)
{
    // Both statics are set on the first call only; later calls return that path whatever target
    // they pass. /dev/shm is used when it is a writable folder, and XXXXXX becomes a unique
    // suffix.
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    if (!dir) {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
        dir = std::make_unique<QTemporaryDir>(base + QLatin1Char('/') + QString::fromLatin1(target)
                                              + QStringLiteral("-XXXXXX"));
        if (!dir->isValid()) {
            std::fprintf(stderr, "%s: cannot create a temporary folder\n", target);
            std::abort();
        }
        path = dir->path();
    }
    return path;
}

void writeFile(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QFile f(path);
    // A short write aborts just as a failed open does.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

void check(bool condition, const char *target, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", target, what);
        std::abort();
    }
}

QStringList everything(const QString &folder)
{
    QStringList out;
    // Hidden and system entries are included, and the sorted relative paths make whole listings
    // comparable.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace FuzzSupport
