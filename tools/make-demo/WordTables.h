#pragma once

#include "core/dbf/DatabaseKey.h"
#include "make-demo/CategoryWords.h"

#include <QList>
#include <QString>

// The master word tables of a language module (<language>/db): the eighteen category tables and
// cats.dbf.
namespace WordTables {

// Writes every category table into `dbFolder`: the stock words of the categories in `filled`,
// every other table empty. Tables are encrypted with `key`.
void write(const QString &dbFolder, const dbf::DatabaseKey &key, const QString &language,
           const QList<CategoryWords> &filled);

// cats.dbf with the default names, kinds and audio prefixes.
void writeCategoryList(const QString &path, const dbf::DatabaseKey &key);

} // namespace WordTables
