#pragma once

#include <QString>
#include <QStringList>

// What the desktop's trash folder `trash` (…/Trash) holds, from its .trashinfo files.

// The old paths of everything in the trash, sorted.
QStringList trashedPaths(const QString &trash);
// Where the trash keeps what was at `oldPath`; "" when it holds nothing from there.
QString inTrash(const QString &trash, const QString &oldPath);
