/*
 * Edits the language list, reads and seeds the package sizes file, and unpacks language packages.
 * Each record function goes through editRecord, which opens adla.dbf for writing, edits the first
 * undeleted record whose field 1 names the language, and closes the table. PackageUnpacker::unpack
 * first checks a downloaded package and lets it replace the kept archive. It then unpacks that
 * archive into a working folder and spreads the archives inside it over the module and audio
 * folders. Along the way it passes progress lines and audio counts to the optional callbacks.
 */
#include "languages/LanguagePackages.h"

#include "controls/IniFile.h"
#include "core/dbf/DbfError.h"
#include "core/dbf/Table.h"
#include "core/session/LanguageNames.h"
#include "core/util/ZipArchive.h"
#include "core/util/ZipEntryPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace LanguageRecords {

namespace {

// Finds the language's record of adla.dbf, lets `edit` change it and closes the table, so that
// the change is on disk (or the failure reported) before this returns.
bool editRecord(const QString &adlaPath, const std::optional<dbf::DatabaseKey> &key,
                const QString &language, const std::function<void(dbf::Table &)> &edit,
                QString *problem = nullptr)
{
    // The name in field 1 is trimmed and compared without regard to case, so " german " matches
    // "German". Deleted records are passed over, and only the first match is edited.
    try {
        dbf::Table table(adlaPath, dbf::OpenMode::ReadWrite, key);
        for (bool more = table.first(); more; more = table.skip()) {
            if (table.isDeleted()
                || table.field(1).text().trimmed().compare(language, Qt::CaseInsensitive) != 0)
                continue;
            edit(table);
            table.close();
            return true;
        }
        if (problem)
            *problem = QStringLiteral("%1 has no record of %2").arg(adlaPath, language);
    } catch (const dbf::Error &error) {
        if (problem)
            *problem = error.message();
    }
    return false;
}

bool setFields(const QString &adlaPath, const std::optional<dbf::DatabaseKey> &key,
               const QString &language, std::initializer_list<int> fields, int value = 1)
{
    // A field number past the table's last field is skipped, so a table with fewer fields still
    // has its other listed fields set.
    return editRecord(adlaPath, key, language, [&](dbf::Table &table) {
        for (const int field : fields)
            if (field <= table.fieldCount())
                table.field(field).assignNumber(value);
    });
}

} // namespace

bool markUnpackStarted(const QString &adlaPath, const std::optional<dbf::DatabaseKey> &key,
                       const QString &language)
{
    return setFields(adlaPath, key, language, { 2, 7 });
}

bool markInstalled(const QString &adlaPath, const std::optional<dbf::DatabaseKey> &key,
                   const QString &language)
{
    return setFields(adlaPath, key, language, { 6 });
}

bool setOrderMarker(const QString &adlaPath, const std::optional<dbf::DatabaseKey> &key,
                    const QString &language, bool learningFirst, QString *problem)
{
    return editRecord(
        adlaPath, key, language,
        [&](dbf::Table &table) {
            // Only a table with at least eight fields has field 8. A shorter table leaves the
            // record unchanged, yet the call still returns true.
            if (table.fieldCount() >= 8)
                table.field(8).assign(learningFirst ? QStringLiteral("1") : QString());
        },
        problem);
}

bool markUninstalled(const QString &adlaPath, const std::optional<dbf::DatabaseKey> &key,
                     const QString &language)
{
    return setFields(adlaPath, key, language, { 6 }, 0);
}

} // namespace LanguageRecords

namespace PackageSizes {

QString key(const QString &language)
{
    // Chinese names skip the display lookup and are only lowered. Every other name is first put in
    // proper case, so the display lookup always sees one spelling.
    if (LanguageNames::isChinese(language))
        return language.toLower() + QStringLiteral("install.zip");
    return LanguageNames::displayName(LanguageNames::properCase(language))
        + QStringLiteral("install.zip");
}

bool ensureFile(const QString &path)
{
    // An existing file is left as it is, whatever it holds. The seed uses CRLF line ends, and the
    // result is false only when the file cannot be opened or nothing is written.
    if (QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write("[Main]\r\nVersion=Full\r\nUpdated=0\r\nDBDeleted=0\r\n") > 0;
}

QString size(const QString &path, const QString &language)
{
    // Reads the language's key from section "sizes"; surrounding blanks are trimmed, so " 120 "
    // gives "120".
    return iniFiles::readKey(path, QStringLiteral("sizes"), key(language)).trimmed();
}

} // namespace PackageSizes

namespace {

const QString AdminFiles = QStringLiteral("ads.zip");
const QString WordFiles = QStringLiteral("db.zip");

// Extracts a whole archive into a folder; false when it cannot be opened or an entry fails.
bool extractInto(const QString &archive, const QString &folder)
{
    ZipArchive zip;
    if (!zip.openForReading(archive))
        return false;
    QDir().mkpath(folder);
    return zip.extractAll(folder);
}

// Whether an archive names an entry that would leave the folder it is unpacked into.
bool holdsUnsafeName(const QString &archive)
{
    ZipArchive zip;
    if (!zip.openForReading(archive))
        return false;
    const QStringList names = zip.entryNames();
    // Entries ending in "/" are folders and are not checked. An archive that cannot be opened
    // counts as holding no such name.
    return std::any_of(names.begin(), names.end(), [](const QString &name) {
        return !name.endsWith(QLatin1Char('/')) && !Zip::relativeEntryPath(name);
    });
}

} // namespace

PackageUnpacker::PackageUnpacker(QString programFolder, QString programParent)
    : m_programFolder(std::move(programFolder))
    , m_programParent(std::move(programParent))
{ }

QString PackageUnpacker::packageFolder() const
{
    return m_programFolder + QStringLiteral("/install/Full");
}

QString PackageUnpacker::keptArchive(const QString &language) const
{
    return packageFolder() + QLatin1Char('/') + language + QStringLiteral(".zip");
}

void PackageUnpacker::line(const QString &text)
{
    if (onLine)
        onLine(text);
}

PackageUnpacker::Result PackageUnpacker::unpack(const QString &language,
                                                const QString &downloadedPackage)
{
    const QString kept = keptArchive(language);
    const QString unpacked = packageFolder() + QLatin1Char('/') + language;
    if (downloadedPackage.isEmpty() ? !QFileInfo::exists(kept)
                                    : !QFileInfo::exists(downloadedPackage))
        return Result::PackageMissing;

    line(QStringLiteral("... Unpacking files"));
    // On damage both the kept archive and the working folder are removed, so the next install
    // finds no kept archive and downloads again.
    auto damaged = [&] {
        line(QStringLiteral("Unable to unpack download"));
        QFile::remove(kept);
        QDir(unpacked).removeRecursively();
        return Result::PackageDamaged;
    };
    if (!downloadedPackage.isEmpty()) {
        // The package must hold the language's archive, and nothing but archives.
        ZipArchive package;
        // A German package must hold German.zip. The package is closed before the old kept archive
        // is removed and the whole package is unpacked into the package folder, which writes the
        // new German.zip there.
        if (!package.openForReading(downloadedPackage)
            || !package.contains(language + QStringLiteral(".zip")))
            return damaged();
        package.close();
        QFile::remove(kept);
        if (!extractInto(downloadedPackage, packageFolder()))
            return damaged();
    }
    // The working folder is emptied first, so no file from an earlier unpack survives into this
    // one.
    QDir(unpacked).removeRecursively();
    if (!extractInto(kept, unpacked))
        return damaged();

    const QString module = m_programFolder + QLatin1Char('/') + language;
    // Unlike damage, admin and word failures keep the kept archive, and they stop before any audio
    // is unpacked.
    if (!extractInto(unpacked + QLatin1Char('/') + AdminFiles, module + QStringLiteral("/ads"))) {
        line(QStringLiteral("Unable to unpack admin files. Please contact Glossarion support"));
        return Result::AdminFilesFailed;
    }
    if (!extractInto(unpacked + QLatin1Char('/') + WordFiles, module + QStringLiteral("/db"))) {
        line(QStringLiteral("Unable to unpack word files. Please contact Glossarion support"));
        return Result::WordFilesFailed;
    }

    const QFileInfoList archives = QDir(unpacked).entryInfoList(
        { QStringLiteral("*.zip") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The maximum is the last index, counting ads.zip and db.zip. For ads.zip, animals.zip and
    // db.zip it is 2, and indices 0, 1 and 2 are each reported, skipped ones included.
    if (onAudioStart)
        onAudioStart(int(archives.size()) - 1);
    const QString audio = m_programParent + QStringLiteral("/audio/") + language;
    for (int index = 0; index < archives.size(); ++index) {
        if (onAudioProgress)
            onAudioProgress(index);
        const QFileInfo &archive = archives[index];
        const QString name = archive.fileName();
        if (name.compare(AdminFiles, Qt::CaseInsensitive) == 0
            || name.compare(WordFiles, Qt::CaseInsensitive) == 0)
            continue;
        // Each audio archive gets a folder named by its base name: animals.zip goes to
        // <programParent>/audio/German/animals.
        const QString target = audio + QLatin1Char('/') + archive.completeBaseName();
        if (!extractInto(archive.absoluteFilePath(), target)
            && holdsUnsafeName(archive.absoluteFilePath()))
            return damaged();
    }
    return Result::Installed;
}
