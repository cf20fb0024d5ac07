#pragma once

#include "core/dbf/DatabaseKey.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The language list (adla.dbf) as the language manager changes it, and the package sizes file
// install/sizes.txt.
namespace LanguageRecords {

// Sets fields 2 and 7 (unpacking begun) of the language's record; false when it has none.
bool markUnpackStarted(const QString &adlaPath, const std::optional<dbf::DatabaseKey> &key,
                       const QString &language);
// Sets field 6 (installed) of the language's record; false when it has none.
bool markInstalled(const QString &adlaPath, const std::optional<dbf::DatabaseKey> &key,
                   const QString &language);
// Sets field 8 (the pair is listed learning language first) of the language's record to "1",
// or empties it; false with `problem` set when the table cannot be written or has no such
// record.
bool setOrderMarker(const QString &adlaPath, const std::optional<dbf::DatabaseKey> &key,
                    const QString &language, bool learningFirst, QString *problem = nullptr);
// Clears field 6 of the language's record; false when it has none.
bool markUninstalled(const QString &adlaPath, const std::optional<dbf::DatabaseKey> &key,
                     const QString &language);

} // namespace LanguageRecords

namespace PackageSizes {

// The key of a language in the section "sizes": its display text + "install.zip", the two
// Chinese languages as "chinesesinstall.zip" and "chinesetinstall.zip".
QString key(const QString &language);
// Writes the file with its [Main] section when it is missing.
bool ensureFile(const QString &path);
// The size in megabytes as the file gives it; "" when the language has none.
QString size(const QString &path, const QString &language);

} // namespace PackageSizes

// Unpacks a language package: <L>install.zip holds <L>.zip, which holds ads.zip (into
// <programFolder>/<L>/ads), db.zip (into <programFolder>/<L>/db) and one archive per audio
// folder (into <programParent>/audio/<L>/<name>). <L>.zip is kept in
// <programFolder>/install/Full and unpacked into <programFolder>/install/Full/<L>.
class PackageUnpacker
{
public:
    enum class Result {
        Installed,
        PackageMissing, // neither the downloaded package nor a kept <L>.zip exists
        PackageDamaged, // "Unable to unpack download"
        AdminFilesFailed, // "Unable to unpack admin files. Please contact Glossarion support"
        WordFilesFailed, // "Unable to unpack word files. Please contact Glossarion support"
    };

    PackageUnpacker(QString programFolder, QString programParent);

    // The folder of the kept packages and the kept archive of a language.
    QString packageFolder() const;
    QString keptArchive(const QString &language) const;

    // Each progress-list line as it is reached.
    std::function<void(const QString &line)> onLine;
    // Before the audio archives: their number (the progress maximum); then the index of each.
    std::function<void(int maximum)> onAudioStart;
    std::function<void(int index)> onAudioProgress;

    // Unpacks `downloadedPackage` (<L>install.zip), or the kept <L>.zip when it is "". A package
    // with an entry name that would leave its folder is refused as damaged; a damaged kept
    // archive is removed, so that the next attempt downloads it again. An audio archive that
    // fails is passed over unless it holds such a name.
    Result unpack(const QString &language, const QString &downloadedPackage = QString());

private:
    void line(const QString &text);

    QString m_programFolder;
    QString m_programParent;
};
