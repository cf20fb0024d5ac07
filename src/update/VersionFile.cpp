/*
 * Parses the [update] section of the version file into a VersionFile and keeps each field only
 * when it is usable, then classifies what the file offers over an installed version. offerOver
 * tests full first, then the version, then missingField; problem turns missingField's answer into
 * a message for the learner.
 */
#include "update/VersionFile.h"

#include "controls/IniDocument.h"

#include <sodium.h>

namespace {

const QString Section = QStringLiteral("update");

QString field(const IniDocument &ini, const QString &key)
{
    // A missing key gives an empty string, so every field reads as empty rather than failing.
    return ini.value(Section, key).value_or(QString()).trimmed();
}

} // namespace

VersionFile VersionFile::parse(const QByteArray &bytes, const QUrl &address)
{
    // Only the first 64 KiB are parsed, whatever size the file has.
    const IniDocument ini = IniDocument::fromBytes(bytes.left(MaximumBytes));
    VersionFile file;
    file.versionText = field(ini, QStringLiteral("Version"));
    file.version = ProgramVersion::parse(file.versionText);
    file.description = field(ini, QStringLiteral("Description"));

    QString url = field(ini, QStringLiteral("URL"));
    // Removes NUL characters and CRLF pairs before trimming. The address is then parsed strictly,
    // and an invalid one leaves url empty, which missingField reports as URL.
    url.remove(QChar(0));
    url.remove(QStringLiteral("\r\n"));
    url = url.trimmed();
    if (!url.isEmpty()) {
        const QUrl given(url, QUrl::StrictMode);
        // A relative "files/new" taken against a version file at "/u/version.ini" resolves to
        // "/u/files/new" on the same host.
        if (given.isValid())
            file.url = address.resolved(given);
    }

    bool ok = false;
    const qint64 size = field(ini, QStringLiteral("Size")).toLongLong(&ok);
    // "0", a negative number or text such as "12x" all give 0, which missingField reports as Size.
    file.size = ok && size > 0 ? size : 0;

    const QByteArray signature
        = QByteArray::fromBase64(field(ini, QStringLiteral("Signature")).toLatin1(),
                                 QByteArray::AbortOnBase64DecodingErrors);
    // Keeps the signature only when it decodes to exactly crypto_sign_BYTES (64 bytes in
    // libsodium); bad base64 decodes to empty.
    if (signature.size() == crypto_sign_BYTES)
        file.signature = signature;
    return file;
}

bool VersionFile::full() const
{
    return description.compare(QLatin1String("full"), Qt::CaseInsensitive) == 0;
}

QString VersionFile::missingField() const
{
    if (!version)
        return QStringLiteral("Version");
    if (url.isEmpty())
        return QStringLiteral("URL");
    if (size <= 0)
        return QStringLiteral("Size");
    if (signature.isEmpty())
        return QStringLiteral("Signature");
    return QString();
}

VersionFile::Offer VersionFile::offerOver(const ProgramVersion &installed) const
{
    // Full is tested first, so a file whose Description is "full" counts as Full even when its
    // Version is garbled.
    if (full())
        return Offer::Full;
    if (!version)
        return Offer::Unusable;
    // An equal or older version, or an empty URL, counts as NotNewer whatever else is missing. A
    // newer version with a URL but Size 0 counts as Unusable.
    if (*version <= installed || url.isEmpty())
        return Offer::NotNewer;
    return missingField().isEmpty() ? Offer::Newer : Offer::Unusable;
}

QString VersionFile::problem() const
{
    const QString field = missingField();
    if (field == QLatin1String("Version"))
        return QStringLiteral("The version information on the server has no usable version "
                              "number (\"%1\").")
            .arg(versionText);
    return QStringLiteral("The version information on the server is incomplete: %1 is missing "
                          "or not usable.")
        .arg(field);
}
