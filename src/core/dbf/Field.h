#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace dbf {

class Table;

// A handle on one field of a table's current record. It stays valid while the table lives and
// always refers to whatever record is current.
//
// Text encodings: W fields hold UTF-16LE, NUL-padded, and read back cut at the first NUL; C, N,
// D and F fields hold single-byte text in the system code page (UTF-8 here), blank-padded, and
// read back with their padding (callers trim). I fields are 32-bit little-endian integers; L
// fields hold 'T' or 'F'.
class Field
{
public:
    Field(Table *table, int index)
        : m_table(table)
        , m_index(index)
    { }

    QString name() const;
    char type() const;
    int width() const;
    int decimals() const;
    QByteArray raw() const;

    QString text() const;
    // What text() gives for a field of this type and width stored at `bytes`.
    static QString textOf(char type, const char *bytes, int width);
    // What is left of `text` once assign() has stored it in a text field (C or W) of this type
    // and width: cut at the width, by bytes, without splitting a character. Other types keep it.
    static QString fittedText(char type, int width, const QString &text);
    std::int64_t toInt() const;
    bool toBool() const;

    // Stores a value in the current record. Text longer than the field is cut at the field's
    // width without splitting a character; a number that does not fit a numeric field throws.
    void assign(const QString &text);
    void assignNumber(std::int64_t number);
    void assignFlag(bool flag);

private:
    const char *bytes() const;
    char *editableBytes();

    Table *m_table;
    int m_index; // 0-based
};

} // namespace dbf
