// libFuzzer target for ZIP archives opened from memory: the input is an archive (restore point,
// picture archive, word list, language package). It is opened with the archive password the seeds
// were written with; every entry is listed, found by its name and read, then the whole archive is
// extracted into a folder. What must hold: nothing is ever written outside that folder; an archive
// with a name that would leave the folder writes nothing at all; after an extraction that
// succeeded every file entry is there with the bytes that reading it gives.
#include "core/util/ZipArchive.h"
#include "core/util/ZipEntryPath.h"

#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cstdint>

namespace {

constexpr const char *Target = "zip_fuzz";
const QString Password = QStringLiteral("fuzz");

void check(bool condition, const char *what)
{
    FuzzSupport::check(condition, Target, what);
}

bool isFolderEntry(const QString &name)
{
    return name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString work = FuzzSupport::workFolder(Target);
    static const QString out = QDir(work).filePath(QStringLiteral("out"));
    QDir(out).removeRecursively();

    ZipArchive zip;
    if (!zip.openInMemory(FuzzSupport::bytes(data, size), QStringLiteral("fuzzed.zip"), Password))
        return 0;
    const QStringList names = zip.entryNames();
    QHash<QString, int> paths; // how many file entries go to each path below the folder
    bool unsafe = false;
    for (const QString &name : names) {
        check(zip.contains(name), "a listed entry is not found by its name");
        if (isFolderEntry(name))
            continue;
        if (const std::optional<QString> relative = Zip::relativeEntryPath(name))
            ++paths[*relative];
        else
            unsafe = true;
    }
    QHash<QString, QByteArray> contents; // of the entries that are alone at their path
    bool readFailed = false;
    for (const QString &name : names) {
        const std::optional<QByteArray> bytes = zip.read(name);
        const std::optional<QString> relative = Zip::relativeEntryPath(name);
        if (isFolderEntry(name) || !relative || paths.value(*relative) != 1
            || names.count(name) != 1)
            continue;
        if (bytes)
            contents.insert(*relative, *bytes);
        else
            readFailed = true;
    }

    QDir().mkpath(out);
    const bool extracted = zip.extractAll(out);
    for (const QString &path : FuzzSupport::everything(work))
        check(path == u"out" || path.startsWith(u"out/"), "an extraction wrote outside its folder");
    if (unsafe)
        check(!extracted && FuzzSupport::everything(out).isEmpty(),
              "an archive with a name leaving the folder was extracted");
    if (extracted) {
        check(!readFailed, "an archive extracted whose entry cannot be read");
        for (auto it = contents.cbegin(); it != contents.cend(); ++it) {
            QFile file(QDir(out).filePath(it.key()));
            check(file.open(QIODevice::ReadOnly), "an extracted entry is missing");
            check(file.readAll() == it.value(), "an extracted entry differs from its bytes");
        }
    }
    zip.close();
    return 0;
}
