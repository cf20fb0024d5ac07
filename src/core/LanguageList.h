#pragma once

#include "core/dbf/DatabaseKey.h"
#include "core/dbf/DbfHeader.h"

#include <QList>
#include <QString>

#include <optional>

// One learning language known to the installation (a record of adla.dbf).
struct LanguageEntry
{
    int recordNumber = 0;
    QString folderName; // "Spanish", "Chineses"
    bool unpackStarted = false; // fields 2 and 7: set when a package of the language is unpacked
    bool installed = false; // field 6
    QString orderMarker; // field 8: empty lists the pair as primary first

    // The pair as the language list shows it: "English-Spanish", or "Spanish-English" when the
    // order marker is set.
    QString pairName(const QString &primaryLanguage) const;
};

// The list of learning languages, adla.dbf, read whole in record order.
class LanguageList
{
public:
    // The fields of a new adla.dbf: 1 name, 2 and 7 unpacking started, 6 installed, 8 order.
    static QList<dbf::FieldSpec> layout();

    static QList<LanguageEntry> read(const QString &path,
                                     const std::optional<dbf::DatabaseKey> &key);
};
