#pragma once

#include <QString>

// Inside the installation and the data folders, files and folders are found without regard to
// letter case: "Spanish/DB/Food.dbf" finds "spanish/db/food.dbf".
namespace CaseBlindPath {

// `relative` (components separated by "/" or "\") below `folder`, each component matched to an
// existing entry whatever its case. An exact match wins; components that do not exist are kept
// as given, so the result is also the path to create.
QString resolve(const QString &folder, const QString &relative);

} // namespace CaseBlindPath
