// libFuzzer target for the check of ZIP entry names: the input is an entry name (read as UTF-8,
// as Latin-1 and as UTF-16, the ways a name may come out of an archive). A name the check accepts
// never leaves the target folder: its path, joined to the folder and resolved, lies below the
// folder; it has no "..", "." or empty component, no NUL and no "\"; and checking it again gives
// it unchanged. Put behind "../" or "/" it is refused.
#include "core/util/ZipEntryPath.h"

#include "fuzz/FuzzSupport.h"

#include <QDir>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr const char *Target = "zip_entry_name_fuzz";

void check(bool condition, const char *what)
{
    FuzzSupport::check(condition, Target, what);
}

void checkName(const QString &name)
{
    const std::optional<QString> relative = Zip::relativeEntryPath(name);
    if (!relative)
        return;
    const QString &path = *relative;
    check(!path.isEmpty(), "an accepted name is empty");
    check(!path.contains(QChar(0)) && !path.contains(QLatin1Char('\\')),
          "an accepted name holds a NUL or a backslash");
    check(!path.startsWith(QLatin1Char('/')), "an accepted name is absolute");
    for (const QString &part : path.split(QLatin1Char('/')))
        check(!part.isEmpty() && part != u"." && part != u"..",
              "an accepted name has an empty, . or .. component");
    const QString folder = QStringLiteral("/srv/target");
    const QString joined = QDir::cleanPath(folder + QLatin1Char('/') + path);
    check(joined.startsWith(folder + QLatin1Char('/')), "an accepted name leaves the folder");
    check(Zip::relativeEntryPath(path) == relative, "a checked name changes when checked again");
    check(!Zip::relativeEntryPath(QStringLiteral("../") + name), "a name behind ../ is accepted");
    check(!Zip::relativeEntryPath(QLatin1Char('/') + name), "a name behind / is accepted");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    checkName(QString::fromUtf8(bytes));
    checkName(QString::fromLatin1(bytes));
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    checkName(QString::fromStdU16String(units));
    return 0;
}
