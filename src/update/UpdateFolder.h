#pragma once

#include "update/VersionFile.h"

#include <QString>

// The files of an update in the program folder, and the steps that put a new program in place
// so that a whole program file is there at every moment:
//
//     glossarion       the installed program, replaced by rename()
//     glossarion.old   the previous program (a hard link, or a synced copy)
//     updatefile       the downloaded new program
//     version.ini(.sig) the last verified version file and its signature
//     update.pending   written before the new program starts; the program removes it once it runs
//
// Every step returns "" on success or a message for the learner; a failed step leaves the
// installed program as it was.
class UpdateFolder
{
public:
    explicit UpdateFolder(QString folder);

    const QString &folder() const { return m_folder; }
    QString program() const;
    QString oldProgram() const;
    QString updateFile() const;
    QString versionFile() const;
    QString versionSignature() const;
    QString pendingMarker() const;

    // The installed program's version, from the marker in its file.
    std::optional<ProgramVersion> installedVersion() const;

    // Checks updatefile against the version file: its size, its signature with the key and the
    // version it carries. Removes updatefile when it fails.
    QString checkDownload(const VersionFile &version, const QByteArray &publicKey) const;

    // Sets the run bit of updatefile, keeps the installed program as glossarion.old and renames
    // updatefile over glossarion; the folder is synced.
    QString install() const;
    // Puts glossarion.old back in place of glossarion.
    QString rollBack() const;

    bool writePending(const QString &version) const;
    bool pending() const;
    // Removes update.pending: the program calls this once it runs.
    static void clearPending(const QString &programFolder);

private:
    QString file(const QString &name) const;

    QString m_folder;
};
