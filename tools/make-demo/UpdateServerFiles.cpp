/*
 * Builds the signed update folder. write starts libsodium, takes an Ed25519 key pair from keyPair,
 * which reuses the stored pair or makes a new one, then copies the program file and writes
 * version.ini naming the copy with its size and a detached signature over the program bytes.
 * Finally it writes version.ini.sig, a detached signature over the ini bytes. Every file goes
 * through writeFile, and any read, write or folder failure throws BuildError.
 */
#include "make-demo/UpdateServerFiles.h"

#include "make-demo/BuildError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sodium.h>

namespace UpdateServerFiles {

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BuildError(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves any earlier file intact. Permissions are set after commit because only then is the file
// at path.
void writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()
        || !QFile::setPermissions(path, permissions))
        throw BuildError(QStringLiteral("cannot write %1").arg(path));
}

// Owner may read and write; group and others may only read.
const QFile::Permissions Readable
    = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// The key pair in the folder, made when it is missing: (public key, secret key).
std::pair<QByteArray, QByteArray> keyPair(const QString &folder)
{
    const QString secretFile = QDir(folder).filePath(QStringLiteral("update.key"));
    const QString publicFile = QDir(folder).filePath(QStringLiteral("update.pub"));
    // The stored pair is reused only when both files exist and decode to libsodium's exact key
    // sizes. The secret is stored raw, and the public key as base64 plus a newline, which
    // trimmed() removes. Otherwise a new pair replaces both files, and files signed with the old
    // secret no longer match the new public key.
    if (QFile::exists(secretFile) && QFile::exists(publicFile)) {
        const QByteArray secret = readFile(secretFile);
        const QByteArray publicKey = QByteArray::fromBase64(readFile(publicFile).trimmed());
        if (secret.size() == crypto_sign_SECRETKEYBYTES
            && publicKey.size() == crypto_sign_PUBLICKEYBYTES)
            return { publicKey, secret };
    }
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secret(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                        reinterpret_cast<unsigned char *>(secret.data()));
    if (!QDir().mkpath(folder))
        throw BuildError(QStringLiteral("cannot create %1").arg(folder));
    // The secret key file is readable and writable by its owner only.
    writeFile(secretFile, secret, QFile::ReadOwner | QFile::WriteOwner);
    writeFile(publicFile, publicKey.toBase64() + '\n', Readable);
    return { publicKey, secret };
}

QByteArray sign(const QByteArray &message, const QByteArray &secret)
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    // A detached signature of crypto_sign_BYTES leaves the message unchanged. The null pointer
    // skips reporting the signature length.
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(message.constData()),
                         static_cast<unsigned long long>(message.size()),
                         reinterpret_cast<const unsigned char *>(secret.constData()));
    return signature;
}

} // namespace

QString write(const QString &root, const Program &program)
{
    // sodium_init must succeed before any key generation or signing. It returns a negative value
    // on failure and 1 when already started, so repeated calls pass.
    if (sodium_init() < 0)
        throw BuildError(QStringLiteral("libsodium cannot start"));
    const auto [publicKey, secret] = keyPair(program.keyFolder);
    const QString folder = root + QStringLiteral("/vendor/downloads/updates/642");
    if (!QDir().mkpath(folder))
        throw BuildError(QStringLiteral("cannot create %1").arg(folder));

    const QByteArray bytes = readFile(program.file);
    // Version "2.1", for example, gives the copy glossarion-2.1, and the ini's URL is that bare
    // name, relative to the folder.
    const QString name = QStringLiteral("glossarion-") + program.version;
    writeFile(QDir(folder).filePath(name), bytes, Readable);
    // Size is the byte count of the copy and Signature covers exactly those bytes, so both must
    // come from the same read.
    const QByteArray ini = "[update]\nVersion=" + program.version.toUtf8()
        + "\nDescription=Demo update\nURL=" + name.toUtf8() + "\nSize="
        + QByteArray::number(bytes.size()) + "\nSignature=" + sign(bytes, secret).toBase64() + "\n";
    writeFile(QDir(folder).filePath(QStringLiteral("version.ini")), ini, Readable);
    // This signature covers the ini bytes exactly as written, so any later edit to version.ini
    // breaks it.
    writeFile(QDir(folder).filePath(QStringLiteral("version.ini.sig")),
              sign(ini, secret).toBase64() + '\n', Readable);
    return QString::fromLatin1(publicKey.toBase64());
}

} // namespace UpdateServerFiles
