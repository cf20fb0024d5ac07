#pragma once

#include <QByteArray>
#include <QString>

// A signing key made for one test, and the files of an update served from a folder: a program
// file carrying a version marker, version.ini with its Size and Signature, and version.ini.sig.
struct TestSigner
{
    TestSigner();

    QByteArray publicKey;
    QByteArray secretKey;

    QString publicKeyBase64() const { return QString::fromLatin1(publicKey.toBase64()); }
    QByteArray sign(const QByteArray &message) const;
};

namespace UpdateFiles {

// A program file of the version: a shell script that runs as the installed program does. With
// `removesPending` it removes update.pending beside itself and stays a moment, as a program that
// starts well; otherwise it ends at once.
QByteArray program(const QString &version, bool removesPending = true);

// Version file text for a program file served at `url`.
QByteArray versionIni(const QString &version, const QString &url, const QByteArray &program,
                      const TestSigner &signer);

// Writes `folder`/version.ini, version.ini.sig and the program file `name`.
void publish(const QString &folder, const QString &version, const TestSigner &signer,
             const QByteArray &program, const QString &name = QStringLiteral("glossarion-next"));

} // namespace UpdateFiles
