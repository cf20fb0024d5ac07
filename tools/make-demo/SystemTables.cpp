/*
 * Writes the system tables of an installation and of a language module as encrypted dbf tables,
 * each the same way: dbf::Table::create with a field list and the key, then appendStart, field
 * assignments and append for each record, then close. The helpers unicode, number and text build
 * the field specs. writeNumberedTexts serves interface texts, tips and special characters, which
 * all share the shape of a number in field 1 and a text in field 2. writeSpecialCharacters checks
 * its limit before creating the table, so a list that is too long leaves no file behind.
 */
#include "make-demo/SystemTables.h"

#include "core/LanguageList.h"
#include "core/SystemRecord.h"
#include "core/dbf/Table.h"
#include "make-demo/BuildError.h"

namespace SystemTables {

namespace {

// Unicode widths below are in characters; a W field takes two bytes per character.
dbf::FieldSpec unicode(const char *name, int characters)
{
    // A W field's length is in bytes at two per character, so unicode("TEXT", 500) gives a
    // 1000-byte field.
    return { QString::fromLatin1(name), 'W', 2 * characters };
}

dbf::FieldSpec number(const char *name)
{
    return { QString::fromLatin1(name), 'I', 4 };
}

dbf::FieldSpec text(const char *name, int bytes)
{
    return { QString::fromLatin1(name), 'C', bytes };
}

// Tables of one numbered text per record: field 1 the number, field 2 the text.
void writeNumberedTexts(const QString &path, const dbf::DatabaseKey &key,
                        const QList<dbf::FieldSpec> &fields, const QMap<int, QString> &texts,
                        int count)
{
    // Record n always carries the number n, so record position and id agree. texts.value(n) yields
    // an empty QString for an id the map lacks, so gaps become empty records instead of being
    // skipped. A count of 0 gives a table with no records.
    dbf::Table table = dbf::Table::create(path, fields, key);
    for (int n = 1; n <= count; ++n) {
        table.appendStart();
        table.field(1).assignNumber(n);
        table.field(2).assign(texts.value(n));
        table.append();
    }
    table.close();
}

} // namespace

void writeSystemRecord(const QString &path, const dbf::DatabaseKey &key,
                       const SystemRecordValues &values)
{
    // Exactly one record. The user name goes into both UserName and UserNameCopy, the installed
    // flag is stored as 1 or 0, and MicDevice starts at 0.
    dbf::Table table = dbf::Table::create(path, SystemRecord::layout(), key);
    table.appendStart();
    table.field(SystemRecord::PrimaryLanguage).assign(values.primaryLanguage);
    table.field(SystemRecord::UserName).assign(values.userName);
    table.field(SystemRecord::Installed).assignNumber(values.installed ? 1 : 0);
    table.field(SystemRecord::UserNameCopy).assign(values.userName);
    table.field(SystemRecord::MicDevice).assignNumber(0);
    table.field(SystemRecord::ArchivePassword).assign(values.archivePassword);
    table.append();
    table.close();
}

void writeInterfaceTexts(const QString &path, const dbf::DatabaseKey &key,
                         const QMap<int, QString> &texts)
{
    // QMap keys are sorted, so lastKey is the highest id. Ids {1, 3, 7} give seven records, with
    // 2, 4, 5 and 6 empty. An empty map, or a highest id below 1, gives no records.
    const int last = texts.isEmpty() ? 0 : texts.lastKey();
    writeNumberedTexts(path, key, { number("ID"), unicode("TEXT", 500) }, texts, last);
}

void writeLanguageList(const QString &path, const dbf::DatabaseKey &key,
                       const QList<SourceLanguage> &languages)
{
    dbf::Table table = dbf::Table::create(path, LanguageList::layout(), key);
    for (const SourceLanguage &language : languages) {
        table.appendStart();
        // Fields 2, 6 and 7 all take the same installed flag; the other fields keep what the table
        // gives a new record.
        table.field(1).assign(language.name);
        table.field(2).assignNumber(language.installed ? 1 : 0);
        table.field(6).assignNumber(language.installed ? 1 : 0);
        table.field(7).assignNumber(language.installed ? 1 : 0);
        table.append();
    }
    table.close();
}

void writeTips(const QString &path, const dbf::DatabaseKey &key, const QStringList &tips)
{
    // Tips are numbered from 1, so record n holds tips[n - 1].
    QMap<int, QString> numbered;
    for (int n = 0; n < tips.size(); ++n)
        numbered.insert(n + 1, tips[n]);
    writeNumberedTexts(path, key, { number("ID"), unicode("TIP", 500) }, numbered,
                       int(tips.size()));
}

void writeAuralSettings(const QString &path, const dbf::DatabaseKey &key)
{
    QList<dbf::FieldSpec> fields;
    // n runs from 1 to AuralPassMarkField - 1, giving OPT01 to OPT35 as 10-byte text fields; the
    // zero padding makes 1 into "01". PASSMARK therefore lands at field 36, and changing the
    // constant moves both.
    for (int n = 1; n < AuralPassMarkField; ++n)
        fields << dbf::FieldSpec { QStringLiteral("OPT%1").arg(n, 2, 10, QLatin1Char('0')), 'C',
                                   10 };
    fields << number("PASSMARK");
    dbf::Table table = dbf::Table::create(path, fields, key);
    table.appendStart();
    // Only the pass mark is set; the OPT fields stay as a new record leaves them.
    table.field(AuralPassMarkField).assignNumber(AuralPassMark);
    table.append();
    table.close();
}

void writeInstallLog(const QString &path, const dbf::DatabaseKey &key,
                     const QStringList &installedLanguages, const QString &date)
{
    // One record per language, each with the event "installed" and the same date text. An empty
    // list gives an empty table.
    dbf::Table table = dbf::Table::create(
        path, { text("LANGUAGE", 40), text("EVENT", 20), text("DATE", 30) }, key);
    for (const QString &language : installedLanguages) {
        table.appendStart();
        table.field(1).assign(language);
        table.field(2).assign(QStringLiteral("installed"));
        table.field(3).assign(date);
        table.append();
    }
    table.close();
}

void writeSpecialCharacters(const QString &path, const dbf::DatabaseKey &key,
                            const QStringList &characters)
{
    // Twelve characters, for example, throw here with the count, the path and the limit of 11.
    if (characters.size() > MaxSpecialCharacters)
        throw BuildError(QStringLiteral("%1 special characters for %2; the windows show %3")
                             .arg(characters.size())
                             .arg(path)
                             .arg(MaxSpecialCharacters));
    QMap<int, QString> numbered;
    for (int n = 0; n < characters.size(); ++n)
        numbered.insert(n + 1, characters[n]);
    writeNumberedTexts(path, key, { number("ID"), unicode("CHAR", 10) }, numbered,
                       int(characters.size()));
}

} // namespace SystemTables
