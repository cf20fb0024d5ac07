// libFuzzer target for the package sizes file install/sizes.txt: the input is the file. Every
// language's size reads as a short trimmed text of one line; making sure the file exists leaves
// an existing file as it is; and writing one language's size through the INI file functions gives
// that size back while every other language keeps the size it had.
#include "controls/IniFile.h"
#include "languages/LanguagePackages.h"

#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>

#include <cstdint>

namespace {

constexpr const char *Target = "sizes_fuzz";

void check(bool condition, const char *what)
{
    FuzzSupport::check(condition, Target, what);
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path
        = QDir(FuzzSupport::workFolder(Target)).filePath(QStringLiteral("sizes.txt"));
    static const QStringList languages
        = { QStringLiteral("Spanish"),  QStringLiteral("French"), QStringLiteral("Chineses"),
            QStringLiteral("Chineset"), QStringLiteral("German"), QStringLiteral("Arabic") };
    FuzzSupport::writeFile(path, data, size);

    check(PackageSizes::ensureFile(path), "an existing sizes file is not there");
    check(contentOf(path) == FuzzSupport::bytes(data, size),
          "making sure the sizes file exists changed it");

    QStringList sizes;
    for (const QString &language : languages) {
        const QString size = PackageSizes::size(path, language);
        check(size.size() <= iniFiles::bufferSize, "a size is longer than the read buffer");
        check(size == size.trimmed(), "a size is not trimmed");
        check(!size.contains(QLatin1Char('\n')) && !size.contains(QLatin1Char('\r')),
              "a size spans lines");
        sizes << size;
    }
    check(iniFiles::readSection(path, QStringLiteral("sizes")).size() <= iniFiles::bufferSize - 2,
          "a section is longer than the read buffer");

    // The first language's size changes, the others stay.
    const QString written = QStringLiteral("%1").arg(size % 1000);
    if (!iniFiles::writeKey(path, QStringLiteral("sizes"), PackageSizes::key(languages[0]),
                            written))
        return 0; // a file that cannot be written back (not possible in the work folder)
    check(PackageSizes::size(path, languages[0]) == written, "a written size does not read back");
    for (qsizetype i = 1; i < languages.size(); ++i)
        check(PackageSizes::size(path, languages[i]) == sizes[i],
              "writing one size changed another");
    return 0;
}
