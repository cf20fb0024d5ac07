#pragma once

#include <QString>

// A downloadable language package as the language manager unpacks it: <L>install.zip holding
// <L>.zip, which holds ads.zip (the module's system tables), db.zip (its master word tables) and
// one <tag>.zip per category audio folder. None of them has a password.
namespace LanguagePackage {

// The package's file name: "Germaninstall.zip".
QString fileName(const QString &language);

// Writes the package of `language` to `packagePath` from a module laid out in `moduleFolder` as
// ads/, db/ and audio/<tag>/, or with its audio/<tag>/ folders in `audioFolder` when that is
// given (an installed language's stock audio). Throws BuildError.
void write(const QString &packagePath, const QString &language, const QString &moduleFolder,
           const QString &audioFolder = QString());

} // namespace LanguagePackage
