#pragma once

#include <QString>

class DialogService;
struct Session;

namespace FileUtils {

// Whether files can be created where the program folder's files are written (the program folder,
// or the learner's layer of a read-only installation): creates and deletes test.tmp there. When
// it cannot and `showMessage` is set, an error box titled "Update Language" says so.
bool programFolderWritable(const Session &session, DialogService &dialogs, bool showMessage);

// Whether the destination `path` (a file or a folder) exists. When the folder that should hold it
// cannot be examined (missing, not a folder, not readable), session.dialogAnswer becomes true, a
// box explains it for the kinds "userdata" and "createmp3", and the result is false: the caller
// stops. Otherwise dialogAnswer becomes false; a path that is merely absent from a readable
// folder gives false without a box.
bool destinationCheck(const QString &path, const QString &kind, Session &session,
                      DialogService &dialogs);

} // namespace FileUtils
