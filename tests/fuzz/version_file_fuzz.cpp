// libFuzzer target for the update version file and the version marker of a program file. What
// must hold for any bytes:
//  - a parsed file offers a newer version only when Version, URL, Size and Signature are all
//    usable, and the version is above the installed one;
//  - a version read back from a marker is the one the marker was made from;
//  - a resolved program address is never relative.
#include "update/ProgramVersion.h"
#include "update/VersionFile.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>

namespace {

constexpr const char *Target = "version_file_fuzz";

void check(bool condition, const char *what)
{
    FuzzSupport::check(condition, Target, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QUrl address(QStringLiteral("https://updates.example/downloads/updates/642/version.ini"));
    const VersionFile file = VersionFile::parse(bytes, address);
    const ProgramVersion installed { 6, 4, 8 };
    if (file.offerOver(installed) == VersionFile::Offer::Newer) {
        check(file.version && *file.version > installed, "a newer version is above the installed");
        check(file.missingField().isEmpty(), "an offered version has every field");
        check(file.size > 0 && file.signature.size() == 64, "an offer has a size and signature");
    }
    if (!file.url.isEmpty())
        check(!file.url.isRelative(), "the program address is absolute");
    if (file.version)
        check(ProgramMarker::find(ProgramMarker::markerText(file.version->text())) == file.version,
              "a marker gives back its version");
    ProgramMarker::find(bytes);
    return 0;
}
