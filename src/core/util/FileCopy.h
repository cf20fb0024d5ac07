#pragma once

#include <QString>

class DialogService;

namespace FileUtils {

// Copies one file over `destination`, replacing it. The copy is written to a temporary file next
// to the destination and renamed into place, so the destination is never left half-written; it
// takes the source's permissions. False when the source cannot be read or the destination cannot
// be written; the destination is then unchanged.
bool replaceFile(const QString &source, const QString &destination);

// replaceFile() for the windows: a source that is not an existing file is reported in a box
// ("<source>" is not valid file name.) and gives false.
bool copyFile(const QString &source, const QString &destination, DialogService &dialogs);

} // namespace FileUtils
