#pragma once

#include <QByteArray>
#include <QString>

// Ed25519 signatures of the update files, checked with the one trusted public key.
namespace UpdateSignature {

// The trusted public key: the machine value UpdateKey (base64) when it is a valid key, else the
// key built into the program; empty when neither is, and then nothing is offered.
QByteArray trustedKey(const QString &machineValue);
// The key built into the program (CMake value GLOSSARION_UPDATE_PUBLIC_KEY); empty when none is.
QByteArray builtInKey();
// The key from base64 text; empty when the text is not a 32-byte key.
QByteArray keyFromBase64(const QString &text);

// Whether `signature` is the key's signature of `message`.
bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey);
// Whether the file holds exactly what the key signed; false when it cannot be read.
bool verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey);

} // namespace UpdateSignature
