#pragma once

#include <QString>

// Language packages for tests, laid out as the vendor serves them: <L>install.zip holding <L>.zip,
// which holds ads.zip, db.zip (the category tables, 3 words each) and food.zip and verbs.zip with
// the stock audio.
struct PackageOptions
{
    bool withWordFiles = true; // db.zip
    // Where an entry "../escaped.txt" is put: "" nowhere, "package", "ads" or "audio".
    QString unsafeIn;
};

// Writes the package of `language` to `path`.
void writePackage(const QString &path, const QString &language, const PackageOptions &options = {});

// Writes the category tables of a language module (3 words each, none banked) into `folder`.
void writeCategoryTables(const QString &folder, const QString &language);
