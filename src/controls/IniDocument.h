#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// An INI text file held in memory: bracketed sections with key=value lines.
//
// Reading accepts CR LF or LF line ends, UTF-8 (with or without a byte order mark), UTF-16 with a
// byte order mark, and falls back to Latin-1 for bytes that are not valid UTF-8. Writing always
// gives UTF-8 without a byte order mark and LF line ends.
//
// Section and key names are trimmed and matched without regard to letter case; the spelling used
// when a name was first written is kept. Values are trimmed on reading. When a section name occurs
// more than once in a file, the first occurrence is the one read and changed. Lines that are not
// key=value entries (comments starting with ';', blank lines, anything else) are kept as they are,
// and entries that are not changed are written back exactly as read. Lines before the first
// section header are kept but belong to no section.
//
// Section names may contain any character except ']', CR, LF and NUL ("Learner\General\Sounds" is
// one section, stored literally). Keys may not be empty, contain '=', CR, LF or NUL, nor start with
// ';' or '['. Values may not contain CR, LF or NUL. Changes with invalid names or values are
// refused (the functions return false) so that a write can never produce a broken file.
class IniDocument
{
public:
    using Entry = std::pair<QString, QString>; // key, value
    using Entries = QList<Entry>;

    IniDocument() = default;

    static IniDocument fromBytes(const QByteArray &bytes);
    static IniDocument fromText(const QString &text);
    QByteArray toBytes() const;
    QString toText() const;

    // Reads the file at path. An absent file gives an empty document and true; a file that exists
    // but cannot be read gives an empty document and false.
    bool load(const QString &path);
    // Writes the document to path without ever leaving a half-written file: the text goes to a
    // temporary file in the same folder, is flushed to the disk and then renamed over path.
    bool save(const QString &path) const;

    bool isEmpty() const;
    void clear();

    QStringList sectionNames() const;
    bool hasSection(const QString &section) const;

    std::optional<QString> value(const QString &section, const QString &key) const;
    // Sets the value of key, adding the section and key when they are missing. An existing key
    // keeps its place and spelling.
    bool setValue(const QString &section, const QString &key, const QString &value);
    // Removes every entry of key in the section; true when one was removed.
    bool removeKey(const QString &section, const QString &key);
    // Removes the section with its header, entries and comments; true when it existed.
    bool removeSection(const QString &section);

    // The key=value entries of the section in file order (empty when it is absent).
    Entries sectionEntries(const QString &section) const;
    // Replaces every entry of the section with the given ones, creating the section when needed.
    // Comment lines inside the section stay; the new entries take the place of the first old one.
    // Nothing changes when one of the entries is invalid.
    bool replaceSection(const QString &section, const Entries &entries);

    static bool isValidSectionName(const QString &section);
    static bool isValidKey(const QString &key);
    static bool isValidValue(const QString &value);

    // Exact round trip of any text through a value: text that would not survive as a plain value
    // (leading or trailing white space, control characters, a leading double quote) is written in
    // double quotes with backslash escapes; decodeValue() undoes that and leaves other text as it
    // is.
    static QString encodeValue(const QString &text);
    static QString decodeValue(const QString &stored);

private:
    struct Line
    {
        bool isEntry = false;
        QString text; // the line as read, or as it is written for a changed entry
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QString header; // the header line as read, or as written for a new section
        QList<Line> lines;
    };

    Section *findSection(const QString &section);
    const Section *findSection(const QString &section) const;
    Section &sectionForWrite(const QString &section);
    static Line entryLine(const QString &key, const QString &value);
    static qsizetype insertionPoint(const Section &section);

    QList<Line> m_preamble; // lines before the first section header
    QList<Section> m_sections;
};
