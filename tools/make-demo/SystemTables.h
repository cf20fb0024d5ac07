#pragma once

#include "core/dbf/DatabaseKey.h"
#include "make-demo/SourceData.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The system tables of an installation (programFolder/ads) and of a language module
// (<language>/ads), all encrypted with the database key.
namespace SystemTables {

// Field 36 of adopt.dbf: the pass mark of the aural test, in percent.
constexpr int AuralPassMarkField = 36;
constexpr int AuralPassMark = 70;
// adsc.dbf: the windows show at most this many special characters.
constexpr int MaxSpecialCharacters = 11;

struct SystemRecordValues
{
    QString primaryLanguage;
    QString userName;
    bool installed = true;
    QString archivePassword;
};

// ada.dbf: the one system record.
void writeSystemRecord(const QString &path, const dbf::DatabaseKey &key,
                       const SystemRecordValues &values);
// adg.dbf: record n holds text n in field 2; ids without a text stay empty.
void writeInterfaceTexts(const QString &path, const dbf::DatabaseKey &key,
                         const QMap<int, QString> &texts);
// adla.dbf: one record per language in list order.
void writeLanguageList(const QString &path, const dbf::DatabaseKey &key,
                       const QList<SourceLanguage> &languages);
// adtd.dbf: record n is tip n.
void writeTips(const QString &path, const dbf::DatabaseKey &key, const QStringList &tips);
// adopt.dbf: the aural test settings, one record.
void writeAuralSettings(const QString &path, const dbf::DatabaseKey &key);
// adlo.dbf: the log of the language modules installed, one record per language.
void writeInstallLog(const QString &path, const dbf::DatabaseKey &key,
                     const QStringList &installedLanguages, const QString &date);
// adsc.dbf: one special character per record. Throws BuildError for more than the windows show.
void writeSpecialCharacters(const QString &path, const dbf::DatabaseKey &key,
                            const QStringList &characters);

} // namespace SystemTables
