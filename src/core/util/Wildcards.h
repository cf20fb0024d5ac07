#pragma once

#include <QFileInfoList>
#include <QString>

// Windows-style name patterns in the last component of a path: "*" stands for any run of
// characters, "?" for one character, letter case is ignored, and "*.*" matches every name, with
// or without a dot. Other characters (brackets included) stand for themselves.
namespace Wildcards {

// True when the last component of `path` holds "*" or "?".
bool hasWildcards(const QString &path);

// True when `name` matches `pattern`.
bool matches(const QString &pattern, const QString &name);

// The entries of the pattern's folder whose names match the pattern's last component, sorted by
// name. Only files unless `withFolders`; hidden entries only with `withHidden`. Symbolic links are
// listed as what they point to.
QFileInfoList matchingEntries(const QString &patternPath, bool withFolders, bool withHidden);

} // namespace Wildcards
