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
    const std::optional<qint64> free = query ? query(session.programFolder) : std::nullopt;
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
