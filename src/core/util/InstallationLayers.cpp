/*
 * Splits installation files between a shared system root and a per-learner root. forRoot uses
 * writability and package markers to decide whether a learner root is needed. find, writePath and
 * editable resolve paths case-blind against the right layer. Once editable has copied a system
 * file into the learner layer, find returns that copy.
 */
#include "core/util/InstallationLayers.h"

#include "core/util/CaseBlindPath.h"
#include "core/util/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

InstallationLayers::InstallationLayers(QString system, QString learner)
    : m_system(std::move(system))
    , m_learner(std::move(learner))
{ }

bool InstallationLayers::writable(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(folder);
    struct stat status
    {
    };
    // Reads the mode bits through stat. A missing path or a non-folder is not writable.
    if (::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    // A folder with mode 0555 is refused here even for a user whom access() would let write.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    if (::access(path.constData(), W_OK) != 0)
        return false;
    // A folder that passes every permission check is still refused when it holds the packaged
    // marker.
    return !packaged(folder);
}

bool InstallationLayers::packaged(const QString &programFolder)
{
    if (programFolder.isEmpty())
        return false;
    const QFileInfo folder(programFolder);
    return QFileInfo(folder.absoluteFilePath() + QLatin1Char('/') + packagedMarker()).isFile();
}

InstallationLayers InstallationLayers::forRoot(const QString &root)
{
    const QString system = QFileInfo(root).absoluteFilePath();
    bool systemWritable = writable(system);
    // The program folders below the root count too: a package marks its program folder.
    if (systemWritable) {
        // Any subfolder holding the marker sends all writes to the learner layer.
        const QFileInfoList folders = QDir(system).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QFileInfo &folder : folders)
            if (packaged(folder.absoluteFilePath()))
                systemWritable = false;
    }
    if (systemWritable)
        return InstallationLayers(system, QString());
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The learner layer sits under the shared data folder and is not created here.
    return InstallationLayers(system, data + QStringLiteral("/glossarion"));
}

QString InstallationLayers::find(const QString &relative) const
{
    if (readOnly()) {
        const QString own = CaseBlindPath::resolve(m_learner, relative);
        if (QFileInfo::exists(own))
            return own;
        const QString shared = CaseBlindPath::resolve(m_system, relative);
        if (QFileInfo::exists(shared))
            return shared;
        // When neither copy exists, the learner path is returned, so the file is created where
        // writes go.
        return own;
    }
    return CaseBlindPath::resolve(m_system, relative);
}

QString InstallationLayers::writePath(const QString &relative) const
{
    return CaseBlindPath::resolve(writeRoot(), relative);
}

QString InstallationLayers::editable(const QString &relative) const
{
    const QString own = writePath(relative);
    if (!readOnly() || QFileInfo::exists(own))
        return own;
    const QString shared = CaseBlindPath::resolve(m_system, relative);
    if (!QFileInfo(shared).isFile())
        return own; // nothing to copy: the file is made where the writes go
    // The system's copy is read-only; the learner's copy must take their writes.
    if (!QDir().mkpath(QFileInfo(own).absolutePath()) || !FileUtils::replaceFile(shared, own)
        || !QFile::setPermissions(
            own, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
        return QString();
    return own;
}
