#pragma once

#include <QString>

// The demo's update server folder vendor/downloads/updates/642/: a newer program file, the
// version file that announces it (Size, Signature) and the version file's signature, signed with
// the demo's key pair. The pair is made once in a folder of the build (the secret key readable by
// its owner only) and used again by later builds.
namespace UpdateServerFiles {

struct Program
{
    QString file; // the newer program to offer
    QString version; // its version
    QString keyFolder; // where the key pair lives
};

// Writes the folder under `root` and returns the public key (base64) that checks it.
QString write(const QString &root, const Program &program);

} // namespace UpdateServerFiles
