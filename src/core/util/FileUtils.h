#pragma once

#include <QString>

// Questions about files and folders asked all over the program.
namespace FileUtils {

// True when `path` names an existing file. A last component with wildcards ("db/*.dbf") asks
// whether any visible file matches it, and a path ending in "/" whether the folder holds a
// visible file. Folders are not files.
bool fileExists(const QString &path);

// True when `path` names an existing folder (a file of that name is not one).
bool folderExists(const QString &path);

// The form of a path handed to the audio commands: the path itself when it exists, else "".
QString shortPath(const QString &path);

} // namespace FileUtils
