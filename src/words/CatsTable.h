#pragma once

#include "core/dbf/DatabaseKey.h"
#include "words/CategoryLayout.h"

#include <QList>
#include <QString>
#include <QStringList>

struct Session;

// cats.dbf in the learner's data folder (encrypted): one field per category 1 to 17 and three
// records, the display names, the kinds ("p" for a phrase category, empty for a word category)
// and the stock audio prefixes ("\f"). The object only names the table; every operation opens,
// works and closes. Failures throw dbf::Error naming the file (ErrorKind::NotFound when it does
// not exist).
class CatsTable
{
public:
    // The three records, 17 entries each, in category order. A record or field that the table
    // lacks reads as the category's default.
    struct Contents
    {
        QStringList names;
        QList<CategoryLayout::Kind> kinds;
        QStringList prefixes;
    };

    explicit CatsTable(const Session &session);
    CatsTable(const QString &path, const dbf::DatabaseKey &key);

    const QString &path() const { return m_path; }
    bool exists() const;
    // Creates the table with the default names, kinds and prefixes unless a file of that name
    // exists; true when it was created.
    bool createIfMissing() const;

    Contents read() const;
    QStringList names() const { return read().names; }
    QList<CategoryLayout::Kind> kinds() const { return read().kinds; }
    QStringList prefixes() const { return read().prefixes; }

    // Writes the name and kind of category `index` (1 to 17).
    void writeNameAndKind(int index, const QString &name, CategoryLayout::Kind kind) const;
    // Writes the names and kinds of categories 1 to 17 (the first 17 entries of each list).
    void writeAll(const QStringList &names, const QList<CategoryLayout::Kind> &kinds) const;

    // A kind as record 2 holds it, and back.
    static CategoryLayout::Kind kindOf(const QString &value);
    static QString kindValue(CategoryLayout::Kind kind);

private:
    QString m_path;
    dbf::DatabaseKey m_key;
};
