#include "core/util/FreeSpaceCheck.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace FileUtils {

std::optional<qint64> freeBytes(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo::exists(folder))
        return std::nullopt;
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady() || storage.bytesAvailable() < 0)
        return std::nullopt;
    return storage.bytesAvailable();
}

bool freeSpaceCheck(Session &session, DialogService &dialogs, const DiskQuery &query)
{
    session.dialogAnswer = false;
    // Installs go to the program folder, or to the learner's layer of a read-only installation,
    // which may not exist yet: its nearest existing folder stands for it.
    QString folder = session.programWriteFolder();
    while (session.installationReadOnly() && !QFileInfo::exists(folder)
           && QFileInfo(folder).path() != folder)
        folder = QFileInfo(folder).path();
    const std::optional<qint64> free = query ? query(folder) : std::nullopt;
    if (!free) {
        dialogs.error(QStringLiteral("Glossarion"), QStringLiteral("Drive Not Available"));
        return true;
    }
    if (*free >= MinimumFreeBytes)
        return true;
    session.messageOkOnly = true;
    dialogs.messageWindow(session, session.text(146));
    session.dialogAnswer = true;
    return false;
}

} // namespace FileUtils
