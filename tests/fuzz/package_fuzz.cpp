// libFuzzer target for the unpacking of a language package: the input is a downloaded
// "Spanishinstall.zip", which holds Spanish.zip, which holds ads.zip, db.zip and one archive per
// audio folder. It is unpacked into a fresh installation. What must hold: whatever the package
// holds, nothing is written outside the places a package of that language fills (the kept
// packages, the language's module folder, the language's audio folders) and the download itself.
#include "languages/LanguagePackages.h"

#include "fuzz/FuzzSupport.h"

#include <QDir>

#include <cstdint>

namespace {

constexpr const char *Target = "package_fuzz";
const QString Language = QStringLiteral("Spanish");

// Whether a path below the work folder is one a package of the language may write.
bool mayWrite(const QString &path)
{
    static const QStringList folders = {
        QStringLiteral("download"),
        QStringLiteral("inst"),
        QStringLiteral("inst/English"),
        QStringLiteral("inst/English/install"),
        QStringLiteral("inst/English/Spanish"),
        QStringLiteral("inst/audio"),
    };
    static const QStringList trees = {
        QStringLiteral("inst/English/install/Full"),
        QStringLiteral("inst/English/Spanish/ads"),
        QStringLiteral("inst/English/Spanish/db"),
        QStringLiteral("inst/audio/Spanish"),
    };
    if (folders.contains(path) || path == u"download/Spanishinstall.zip")
        return true;
    for (const QString &tree : trees)
        if (path == tree || path.startsWith(tree + QLatin1Char('/')))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString work = FuzzSupport::workFolder(Target);
    const QDir dir(work);
    QDir(dir.filePath(QStringLiteral("inst"))).removeRecursively();
    dir.mkpath(QStringLiteral("inst/English/install/Full"));
    dir.mkpath(QStringLiteral("download"));
    const QString package = dir.filePath(QStringLiteral("download/Spanishinstall.zip"));
    FuzzSupport::writeFile(package, data, size);

    PackageUnpacker unpacker(dir.filePath(QStringLiteral("inst/English")),
                             dir.filePath(QStringLiteral("inst")));
    const PackageUnpacker::Result result = unpacker.unpack(Language, package);
    FuzzSupport::check(result != PackageUnpacker::Result::PackageMissing, Target,
                       "a downloaded package counts as missing");
    for (const QString &path : FuzzSupport::everything(work)) {
        if (!mayWrite(path)) {
            std::fprintf(stderr, "%s: %s was written\n", Target, qPrintable(path));
            FuzzSupport::check(false, Target, "a package wrote outside its places");
        }
    }
    return 0;
}
