#pragma once

#include "core/settings/UserSettings.h"

#include <QString>

#include <optional>

// The machine-wide store: values addressed by full registry-style paths such as
// "HKLM\Software\GlossarionML Full\English\LastLanguage". The first level names the root:
// "HKLM" or "HKEY_LOCAL_MACHINE" for the machine file, "HKCU" or "HKEY_CURRENT_USER" for the
// per-user file. The last level is the value name and everything between is the section
// ("Software\GlossarionML Full\English"); at least one level must lie between the two. Names match
// without regard to letter case and "/" separates levels like "\".
//
// No function reports an error: a value that cannot be read reads as "", and a write to an unknown
// root, an invalid path or a file that cannot be written does nothing (the return values say
// whether the change reached the disk, for callers that care).
//
// The machine file may have a shared file beneath it (a read-only installation's machine.ini
// under the learner's own): a machine value missing from the machine file is read from the shared
// one, writes always go to the machine file, and removing a value that the shared file holds
// leaves an empty value in the machine file over it.
class Register
{
public:
    Register(const QString &machineFile, const QString &userFile,
             const QString &sharedMachineFile = QString());

    QString machineFile() const { return m_machine.path(); }
    QString userFile() const { return m_user.path(); }
    QString sharedMachineFile() const { return m_shared.path(); }

    bool writeText(const QString &path, const QString &value);
    // Stored as its decimal text, so it reads back as that text.
    bool writeNumber(const QString &path, qint32 value);
    // The value as text, or "" when anything fails.
    QString read(const QString &path) const;
    // Deletes the value; the section stays. True when the value is absent afterwards.
    bool remove(const QString &path);

private:
    struct Location
    {
        SettingsFile *file = nullptr;
        QString section;
        QString name;
    };
    std::optional<Location> locate(const QString &path) const;

    mutable SettingsFile m_machine;
    mutable SettingsFile m_user;
    mutable SettingsFile m_shared;
};
