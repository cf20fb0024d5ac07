/*
 * Builds the signed files that the update tests serve. TestSigner makes a new libsodium signing
 * key pair for each instance and makes detached signatures. UpdateFiles::program makes a
 * shell-script program, and versionIni describes it with its byte size and the base64 signature of
 * its bytes. publish writes the program, version.ini and version.ini.sig, which holds the base64
 * signature of the exact ini text. A changed byte in either file then no longer matches its
 * signature.
 */
#include "update/UpdateServer.h"

#include "support/TestFiles.h"
#include "update/ProgramVersion.h"

#include <QDir>

#include <sodium.h>

TestSigner::TestSigner()
    : publicKey(crypto_sign_PUBLICKEYBYTES, '\0')
    , secretKey(crypto_sign_SECRETKEYBYTES, '\0')
{
    // sodium_init must succeed before any other libsodium call. A repeat call by a later
    // TestSigner returns 1, not a negative value, so only a real failure stops the run.
    if (sodium_init() < 0)
        qFatal("libsodium cannot start");
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                        reinterpret_cast<unsigned char *>(secretKey.data()));
}

QByteArray TestSigner::sign(const QByteArray &message) const
{
    // crypto_sign_detached always writes exactly crypto_sign_BYTES, so the length out-pointer is
    // passed as null.
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(message.constData()),
                         static_cast<unsigned long long>(message.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature;
}

namespace UpdateFiles {

QByteArray program(const QString &version, bool removesPending)
{
    QByteArray script = "#!/bin/sh\n# " + ProgramMarker::markerText(version) + "\n";
    // The path is built from $0, so the update.pending removed is the one beside the running
    // script. The sleep keeps the process alive for a moment after that.
    if (removesPending)
        script += "rm -f \"$(dirname \"$0\")/update.pending\"\nsleep 2\n";
    script += "exit 0\n";
    return script;
}

QByteArray versionIni(const QString &version, const QString &url, const QByteArray &program,
                      const TestSigner &signer)
{
    // Signature covers the program bytes, not the ini. URL is written as given, so an empty url
    // yields a bare "URL=" line.
    return "[update]\nVersion=" + version.toUtf8() + "\nDescription=Bug fixes\nURL=" + url.toUtf8()
        + "\nSize=" + QByteArray::number(program.size())
        + "\nSignature=" + signer.sign(program).toBase64() + "\n";
}

void publish(const QString &folder, const QString &version, const TestSigner &signer,
             const QByteArray &program, const QString &name)
{
    const QByteArray ini = versionIni(version, name, program, signer);
    TestFiles::write(QDir(folder).filePath(name), program);
    TestFiles::write(QDir(folder).filePath("version.ini"), ini);
    // The signature covers the ini bytes exactly as written, so appending even one newline to
    // version.ini afterwards breaks the match.
    TestFiles::write(QDir(folder).filePath("version.ini.sig"), signer.sign(ini).toBase64());
}

} // namespace UpdateFiles
