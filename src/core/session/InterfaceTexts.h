#pragma once

#include "core/dbf/DatabaseKey.h"

#include <QString>
#include <QVector>

#include <optional>

// The interface text table: the texts of the primary language by id. Text id n is field 2 of
// record n of adg.dbf, trimmed; id 0 stays empty.
namespace InterfaceTexts {

// Reads adg.dbf whole. Throws dbf::Error when the table is missing or damaged.
QVector<QString> load(const QString &adgPath, const std::optional<dbf::DatabaseKey> &key);

} // namespace InterfaceTexts
