#pragma once

#include "core/dbf/DatabaseKey.h"
#include "core/dbf/DbfHeader.h"

#include <QList>

#include <QString>
#include <QVariant>

#include <optional>

// The system record of the installation: the one record of ada.dbf. Each call opens the table,
// works on the first record and closes it again.
class SystemRecord
{
public:
    // Fields of the record that start-up and the other windows use.
    enum FieldNo {
        PrimaryLanguage = 1,
        UserName = 5,
        Installed = 11,
        Email = 16,
        UserNameCopy = 26,
        MicDevice = 29,
        ArchivePassword = 32,
    };

    // The fields of a new ada.dbf: the ones above with their types, the rest short C fields.
    static QList<dbf::FieldSpec> layout();

    SystemRecord(const QString &path, const std::optional<dbf::DatabaseKey> &key);

    // Field n of the record, trimmed: an integer for I fields, a bool for L fields, text for
    // the rest. Throws dbf::Error when the table is missing, damaged or has no record or field n.
    QVariant readField(int n) const;
    QString readText(int n) const { return readField(n).toString(); }
    int readNumber(int n) const { return readField(n).toInt(); }

    // Stores a number in field n of the record.
    void writeNumber(int n, int value) const;
    // Stores a text in field n of the record (cut to the field's width by the table engine).
    void writeText(int n, const QString &text) const;

private:
    QString m_path;
    std::optional<dbf::DatabaseKey> m_key;
};
