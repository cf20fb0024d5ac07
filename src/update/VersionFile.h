#pragma once

#include "update/ProgramVersion.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The version file on the update server: section [update] with Version, Description, URL (the
// program file's address, absolute or relative to the version file's), Size (bytes of the
// program file) and Signature (base64 Ed25519 signature of the program file).
struct VersionFile
{
    static constexpr qint64 MaximumBytes = 64 * 1024;

    QString versionText;
    std::optional<ProgramVersion> version; // nothing when Version is garbled
    QString description;
    QUrl url; // empty when URL is
    qint64 size = 0; // 0 when Size is missing or garbled
    QByteArray signature; // empty when Signature is missing or garbled

    // Reads the file's bytes; relative addresses are taken against `address`.
    static VersionFile parse(const QByteArray &bytes, const QUrl &address);

    // Description "full" (any case): no update is offered through this path.
    bool full() const;
    enum class Offer {
        Newer, // a complete, newer version: offer it
        NotNewer, // the same or an older version, or no program address: nothing to offer
        Full, // Description "full": nothing is offered, nothing is said
        Unusable, // garbled or missing fields: a failed check (problem() says why)
    };
    // What the file offers over the installed version.
    Offer offerOver(const ProgramVersion &installed) const;
    // Why an Unusable file cannot be used, for the learner.
    QString problem() const;

    // What keeps a newer version from being installed: "" when Version, URL, Size and Signature
    // are all usable, else the name of the first field that is not.
    QString missingField() const;
};
