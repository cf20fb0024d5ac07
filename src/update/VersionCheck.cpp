/*
 * Fetches the version file and then its signature through one Downloader, checks the signature
 * over the file's bytes with the given key, and only after that moves both files from their
 * ".download" names to the folder's kept names and emits checked with the parsed file. Every way a
 * check can go wrong (no key, a failed transfer, a bad signature) passes through fail, which stops
 * the transfer and deletes both temporary files before emitting failed. The UpdateSettings helpers
 * build the machine's update settings, with default addresses for empty values, and describe them
 * together with the system proxy.
 */
#include "update/VersionCheck.h"

#include "update/UpdateSignature.h"

#include "core/settings/Register.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>

#include <algorithm>
#include <cstdio>

namespace {

// Caps the signature download at 1024 bytes, far above a raw 64-byte signature or its base64 text.
constexpr qint64 MaximumSignatureBytes = 1024;

// A file that cannot be opened gives empty bytes, and these still go into the signature check.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

VersionCheck::VersionCheck(const UpdateFolder &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{
    m_downloader.setAddressPolicy(Downloader::AddressPolicy::Secure);
    // Applies the default limits through the two-minute cap, so the cap holds even when no caller
    // ever sets limits.
    setLimits({});
    // Both transfers end here; m_signaturePhase tells onDownloaded whether the version file or the
    // signature has just arrived.
    connect(&m_downloader, &Downloader::finished, this, &VersionCheck::onDownloaded);
    connect(&m_downloader, &Downloader::failed, this, [this](const QString &reason) {
        fail(QStringLiteral("The version information could not be downloaded (%1).").arg(reason));
    });
}

void VersionCheck::setLimits(const Downloader::Limits &limits)
{
    Downloader::Limits small = limits;
    // For example, a 10-minute deadline (600000 ms) becomes 120000 ms, while a 30-second one stays
    // as it is.
    small.deadlineMs = std::min<qint64>(small.deadlineMs, 2 * 60 * 1000);
    m_downloader.setLimits(small);
}

QString VersionCheck::fetchedFile() const
{
    // The ".download" suffix keeps an unverified file away from the kept name until the signature
    // check passes.
    return m_folder.versionFile() + QStringLiteral(".download");
}

QString VersionCheck::fetchedSignature() const
{
    return m_folder.versionSignature() + QStringLiteral(".download");
}

void VersionCheck::start(const QUrl &address, const QByteArray &publicKey)
{
    // Stops any earlier check and deletes its temporary files, so nothing from an earlier run is
    // read as this run's data.
    cancel();
    m_address = address;
    m_key = publicKey;
    m_signaturePhase = false;
    // An empty key fails at once, before any transfer, and failed is emitted from inside start.
    if (m_key.isEmpty()) {
        fail(QStringLiteral("No valid key to check updates with is set up on this computer."));
        return;
    }
    m_downloader.setMaximumSize(VersionFile::MaximumBytes);
    m_downloader.start(address, fetchedFile());
}

void VersionCheck::cancel()
{
    m_downloader.cancel();
    QFile::remove(fetchedFile());
    QFile::remove(fetchedSignature());
}

void VersionCheck::onDownloaded()
{
    // The first completion is the version file. The same downloader then fetches the signature
    // with a 1024-byte cap. Only the path changes, so "/u/version.ini" becomes
    // "/u/version.ini.sig" on the same host and with the same query.
    if (!m_signaturePhase) {
        m_signaturePhase = true;
        m_downloader.setMaximumSize(MaximumSignatureBytes);
        QUrl signature = m_address;
        signature.setPath(m_address.path() + QStringLiteral(".sig"));
        m_downloader.start(signature, fetchedSignature());
        return;
    }
    const QByteArray bytes = readAll(fetchedFile());
    // Trimming drops a trailing newline. If base64 decoding fails or gives nothing, the trimmed
    // bytes are taken as a raw signature.
    const QByteArray signatureText = readAll(fetchedSignature()).trimmed();
    QByteArray signature
        = QByteArray::fromBase64(signatureText, QByteArray::AbortOnBase64DecodingErrors);
    if (signature.isEmpty())
        signature = signatureText; // a raw 64-byte signature
    if (!UpdateSignature::verify(bytes, signature, m_key)) {
        fail(QStringLiteral("The version information on the server does not carry a valid "
                            "signature; it was not used."));
        return;
    }
    // Renames happen only after verification: first the file, then its signature. The paths are
    // converted to the platform's file name encoding for std::rename.
    const QByteArray file = QFile::encodeName(fetchedFile());
    const QByteArray signatureFile = QFile::encodeName(fetchedSignature());
    std::rename(file.constData(), QFile::encodeName(m_folder.versionFile()).constData());
    std::rename(signatureFile.constData(),
                QFile::encodeName(m_folder.versionSignature()).constData());
    // Parses the bytes already in memory and resolves a relative program address against the
    // address the version file came from.
    emit checked(VersionFile::parse(bytes, m_address));
}

void VersionCheck::fail(const QString &reason)
{
    m_downloader.cancel();
    QFile::remove(fetchedFile());
    QFile::remove(fetchedSignature());
    emit failed(reason);
}

QString UpdateSettings::defaultAddress()
{
    return QStringLiteral("https://www.glossarion.example/downloads/updates/642/version.ini");
}

QString UpdateSettings::defaultReleaseNotes()
{
    return QStringLiteral("https://www.glossarion.example/releasenotes.html");
}

UpdateSettings UpdateSettings::make(const QString &address, const QString &releaseNotes,
                                    const QString &key)
{
    UpdateSettings settings;
    // An empty or whitespace-only address falls back to the default; any other address is used
    // trimmed.
    settings.address = QUrl(address.trimmed().isEmpty() ? defaultAddress() : address.trimmed());
    settings.releaseNotes
        = QUrl(releaseNotes.trimmed().isEmpty() ? defaultReleaseNotes() : releaseNotes.trimmed());
    settings.key = UpdateSignature::trustedKey(key);
    return settings;
}

UpdateSettings UpdateSettings::forProgramFolder(const QString &programFolder,
                                                const QString &machineKey)
{
    // The machine file lies in the parent of the program folder. For example, "/opt/app/bin" gives
    // "/opt/app/machine.ini". Each value is read as the machine key, a backslash and the name, so
    // key "M" reads "M\UpdateAddress".
    const QString parent = QFileInfo(QDir(programFolder).absolutePath()).absolutePath();
    const Register machine(QDir(parent).filePath(QStringLiteral("machine.ini")), QString());
    return from(
        [&](const QString &name) { return machine.read(machineKey + QLatin1Char('\\') + name); });
}

QString UpdateSettings::describe() const
{
    QString proxy = QStringLiteral("none (direct connection)");
    // Only the first system proxy for the update address counts. NoProxy and DefaultProxy keep the
    // "none" text; any other proxy is shown as host:port.
    const QList<QNetworkProxy> proxies
        = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(address));
    if (!proxies.isEmpty() && proxies.first().type() != QNetworkProxy::NoProxy
        && proxies.first().type() != QNetworkProxy::DefaultProxy)
        proxy = QStringLiteral("%1:%2").arg(proxies.first().hostName()).arg(proxies.first().port());
    return QStringLiteral("Update information: %1\nRelease notes: %2\nProxy: %3\n"
                          "Signed updates: %4")
        .arg(address.toDisplayString(), releaseNotes.toDisplayString(), proxy,
             key.isEmpty() ? QStringLiteral("no key set up, updates are not offered")
                           : QStringLiteral("checked with the key set up on this computer"));
}
