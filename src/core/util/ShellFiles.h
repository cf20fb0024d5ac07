#pragma once

#include <QString>

// The shell's delete and copy operations: silent, without confirmation, overwriting.
namespace FileUtils {

// Moves a file or a whole folder to the desktop's trash, or removes it when the trash cannot take
// it. A last component with wildcards ("audio/*.mp3") deletes the matching files only, never
// folders. A symbolic link is deleted itself, never what it points to. An empty path or the root
// folder is refused. True when nothing that was to be deleted is left.
bool shellDelete(const QString &path);

// As shellDelete, but only ever into the trash: what the trash cannot take stays where it is.
// True when nothing that was to be deleted is left.
bool moveToTrashOnly(const QString &path);

// As shellDelete, but never into the trash: for the program's own files, which are no learner's
// to fetch back.
bool removeOutright(const QString &path);

// Copies what `sourcePattern` names into `destinationFolder`, creating the folder when missing
// and replacing files of the same names. The pattern is a file, a folder (copied with everything
// in it) or a folder + "/*.*" (every file and folder in it). True when everything was copied;
// false as well when the pattern names nothing.
bool shellCopy(const QString &sourcePattern, const QString &destinationFolder);

} // namespace FileUtils
