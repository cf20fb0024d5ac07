#pragma once

#include <QString>

#include <optional>

namespace Zip {

// The name of an archive entry as a path relative to the folder it is extracted into, with "/"
// between components. Names that would leave the folder give nothing: absolute names ("/x",
// "\x", "C:x"), names with a ".." component, names with a NUL, and names that are empty once "."
// components are dropped. "\" counts as a separator, as archives made on Windows use it.
std::optional<QString> relativeEntryPath(const QString &entryName);

} // namespace Zip
