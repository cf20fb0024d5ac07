/*
 * Builds a language's downloadable package as nested ZIP archives. write zips the module's ads and
 * db folders and each audio category folder into separate archives in a temporary work folder,
 * packs those into <language>.zip, and wraps that one archive into the package file. Every
 * ZipArchive call goes through check, so the first failing step throws BuildError with the
 * archive's own error text.
 */
#include "make-demo/LanguagePackage.h"

#include "core/util/ZipArchive.h"
#include "make-demo/BuildError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace LanguagePackage {

namespace {

void check(bool ok, const ZipArchive &zip)
{
    if (!ok)
        throw BuildError(zip.errorString());
}

void zipFolder(const QString &archive, const QString &folder)
{
    ZipArchive zip;
    check(zip.create(archive), zip);
    check(zip.addFolder(folder), zip);
    check(zip.close(), zip);
}

void zipFiles(const QString &archive, const QStringList &files)
{
    ZipArchive zip;
    check(zip.create(archive), zip);
    for (const QString &file : files)
        check(zip.addFile(QFileInfo(file).fileName(), file), zip);
    check(zip.close(), zip);
}

} // namespace

QString fileName(const QString &language)
{
    return language + QStringLiteral("install.zip");
}

void write(const QString &packagePath, const QString &language, const QString &moduleFolder,
           const QString &audioFolder)
{
    const QDir module(moduleFolder);
    // The work folder sits beside the package, and it is removed with its contents when `work`
    // leaves scope, after the outer archive is written.
    QTemporaryDir work(QFileInfo(packagePath).absolutePath() + QStringLiteral("/.package-XXXXXX"));
    if (!work.isValid())
        throw BuildError(QStringLiteral("cannot create a work folder beside %1").arg(packagePath));

    QStringList members;
    for (const QString &part : { QStringLiteral("ads"), QStringLiteral("db") }) {
        const QString archive = work.filePath(part + QStringLiteral(".zip"));
        zipFolder(archive, module.filePath(part));
        members << archive;
    }
    const QDir audio(audioFolder.isEmpty() ? module.filePath(QStringLiteral("audio"))
                                           : audioFolder);
    // Category audio is taken from each subfolder in name order; loose files directly in the audio
    // folder are not packed.
    for (const QString &tag : audio.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString archive = work.filePath(tag + QStringLiteral(".zip"));
        zipFolder(archive, audio.filePath(tag));
        members << archive;
    }

    // The inner archive is named after the language, e.g. "German.zip", and is the only member of
    // the package file.
    const QString inner = work.filePath(language + QStringLiteral(".zip"));
    zipFiles(inner, members);
    zipFiles(packagePath, { inner });
}

} // namespace LanguagePackage
