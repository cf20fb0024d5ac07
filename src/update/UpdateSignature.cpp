/*
 * Checks Ed25519 detached signatures with libsodium and picks the public key, preferring a valid
 * key from the machine setting over the one compiled in.
 */
#include "update/UpdateSignature.h"

#include <QFile>

#include <sodium.h>

#ifndef GLOSSARION_UPDATE_PUBLIC_KEY
#define GLOSSARION_UPDATE_PUBLIC_KEY ""
#endif

namespace UpdateSignature {

QByteArray keyFromBase64(const QString &text)
{
    // trimmed drops surrounding whitespace, and any invalid base64 character makes the decode
    // return empty instead of being skipped.
    const QByteArray key = QByteArray::fromBase64(text.trimmed().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    return key.size() == crypto_sign_PUBLICKEYBYTES ? key : QByteArray();
}

QByteArray trustedKey(const QString &machineValue)
{
    const QByteArray machine = keyFromBase64(machineValue);
    if (!machine.isEmpty())
        return machine;
    return builtInKey();
}

QByteArray builtInKey()
{
    return keyFromBase64(QStringLiteral(GLOSSARION_UPDATE_PUBLIC_KEY));
}

bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey)
{
    // Wrong lengths are rejected before libsodium sees the buffers; sodium_init may be called
    // repeatedly and is negative only on failure.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES
        || sodium_init() < 0)
        return false;
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char *>(signature.constData()),
               reinterpret_cast<const unsigned char *>(message.constData()),
               static_cast<unsigned long long>(message.size()),
               reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

bool verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The whole file is held in memory, since the detached signature covers every byte at once.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    return verify(bytes, signature, publicKey);
}

} // namespace UpdateSignature
