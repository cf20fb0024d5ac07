#pragma once

#include <QString>

#include <functional>
#include <optional>

class DialogService;
struct Session;

namespace FileUtils {

// The bytes free to the user on the disk that holds a folder, or nothing when that cannot be
// read.
using DiskQuery = std::function<std::optional<qint64>(const QString &folder)>;

// The real disk: QStorageInfo of the folder.
std::optional<qint64> freeBytes(const QString &folder);

// The room needed for a recording: 10 MB (of 1,048,576 bytes).
constexpr qint64 MinimumFreeBytes = 10 * 1024 * 1024;

// Checks the disk of the program folder before a recording. Below 10 MB free the message window
// shows interface text 146 with OK alone, session.dialogAnswer becomes true and the result is
// false: the recording must not start. When the free space cannot be read, a box says "Drive Not
// Available" and the recording may go on. Whenever it may go on, dialogAnswer is false and the
// result true.
bool freeSpaceCheck(Session &session, DialogService &dialogs, const DiskQuery &query = freeBytes);

} // namespace FileUtils
