#pragma once

#include "core/dbf/DatabaseKey.h"

#include <QList>
#include <QString>

struct Session;

// The small tables that the word windows share beside the category tables, all in the learner's
// data folder: rem.dbf (words removed during tests), lsts.dbf (word lists imported) and np.dbf
// (the Find notepad, a plain table). Each object only names its table; every operation opens,
// works and closes. Failures throw dbf::Error naming the file (ErrorKind::NotFound when it does
// not exist).

// rem.dbf: the question and answer texts of every word a test removed (encrypted).
class RemovedWordsTable
{
public:
    struct Entry
    {
        QString primary;
        QString secondary;
        QString alternative;
        QString example;
    };

    explicit RemovedWordsTable(const Session &session);
    RemovedWordsTable(const QString &path, const dbf::DatabaseKey &key);

    const QString &path() const { return m_path; }
    // Creates the table empty unless a file of that name exists; true when it was created.
    bool createIfMissing() const;
    // Appends a removed word's two texts (trimmed), creating the table when it is missing.
    void append(const QString &primary, const QString &secondary) const;
    QList<Entry> read() const;

private:
    QString m_path;
    dbf::DatabaseKey m_key;
};

// lsts.dbf: one record per imported word list, its file name and the date (encrypted).
class ImportedListsTable
{
public:
    struct Entry
    {
        QString name;
        QString date;
    };

    explicit ImportedListsTable(const Session &session);
    ImportedListsTable(const QString &path, const dbf::DatabaseKey &key);

    const QString &path() const { return m_path; }
    bool createIfMissing() const;
    // Appends an import, creating the table when it is missing.
    void append(const QString &fileName, const QString &date) const;
    QList<Entry> read() const;
    // Whether a list of this file name was imported, letter case ignored. A name longer than
    // the Name field is compared as far as the field holds it (by bytes, never half a
    // character), as append() stored it. Throws dbf::Error when the table cannot be read.
    bool contains(const QString &fileName) const;
    // Removes every record.
    void clear() const;

private:
    QString m_path;
    dbf::DatabaseKey m_key;
};

// np.dbf: the Find notepad, a plain (not encrypted) table rewritten as a whole at every save.
class NotepadTable
{
public:
    struct Row
    {
        QString primary;
        QString secondary;
        QString notepad;
    };

    explicit NotepadTable(const Session &session);
    explicit NotepadTable(const QString &path);

    const QString &path() const { return m_path; }
    // Replaces the table with one holding `rows`; the old table stays until the new one is
    // complete.
    void write(const QList<Row> &rows) const;
    QList<Row> read() const;

private:
    QString m_path;
};
