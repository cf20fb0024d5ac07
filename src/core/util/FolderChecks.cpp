/*
 * Checks that the program can create files where it writes, and that a destination is usable.
 * Failures are reported through DialogService. destinationCheck also sets session.dialogAnswer,
 * where true means stop.
 */
#include "core/util/FolderChecks.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/util/InstallationLayers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace FileUtils {

namespace {

// The folder that holds `path`: the path itself when it ends in a separator.
QString containingFolder(const QString &path)
{
    if (path.endsWith(QLatin1Char('/')))
        return path;
    return QFileInfo(path).path();
}

} // namespace

bool programFolderWritable(const Session &session, DialogService &dialogs, bool showMessage)
{
    bool created = false;
    const QString folder = session.programWriteFolder();
    // A read-only installation is not probed (the superuser could write there all the same); the
    // learner's layer that takes its writes is, once it exists.
    if (session.installationReadOnly())
        QDir().mkpath(folder);
    // writable() refuses folders with no write bits or with the packaged marker, so for those the
    // probe is skipped and the result is false.
    if (!folder.isEmpty() && InstallationLayers::writable(folder)) {
        QFile probe(QDir(folder).filePath(QStringLiteral("test.tmp")));
        // created stays false when any earlier step fails, for example when the write folder is
        // empty.
        created = probe.open(QIODevice::WriteOnly);
        if (created) {
            probe.close();
            probe.remove();
        }
    }
    if (!created && showMessage)
        dialogs.error(QStringLiteral("Update Language"),
                      QStringLiteral("Unable to create files in the Glossarion programs folder."));
    return created;
}

bool destinationCheck(const QString &path, const QString &kind, Session &session,
                      DialogService &dialogs)
{
    // Cleared first, so every return leaves a defined answer.
    session.dialogAnswer = false;
    if (!path.isEmpty() && QFileInfo::exists(path))
        return true;
    const QFileInfo folder(containingFolder(path));
    // The folder must be readable and searchable before an absent file counts as merely absent.
    // For example, "/data/new.mp3" in a readable "/data" returns false quietly.
    if (!path.isEmpty() && folder.isDir() && folder.isReadable() && folder.isExecutable())
        return false;
    // An empty path also lands here. Any other kind sets the flag without a box.
    session.dialogAnswer = true;
    if (kind == QLatin1String("userdata")) {
        dialogs.error(QStringLiteral("Glossarion"),
                      QStringLiteral("You do not permission to access the userdata folder. "
                                     "Unable to continue"));
    } else if (kind == QLatin1String("createmp3")) {
        dialogs.error(QStringLiteral("Glossarion"),
                      QStringLiteral("Error 29a\nThere is a problem accessing the desintation "
                                     "folder ")
                          + path
                          + QStringLiteral("\nPlease check that it exists and that you have "
                                           "permissoon for that folder."));
    }
    return false;
}

} // namespace FileUtils
