#pragma once

#include "controls/IniDocument.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>

// One INI file used as a settings store, shared by the per-user store and the machine-wide store.
//
// Section paths use "\" between levels; "/" is accepted as well, repeated separators collapse and
// each level is trimmed ("Learner//General/Sounds" is "Learner\General\Sounds"). Section and key
// names match without regard to letter case. Values are stored so that any text reads back
// exactly, line breaks and surrounding spaces included (IniDocument::encodeValue).
//
// The file is kept in memory and read again whenever it changed on disk (another SettingsFile,
// another process or an editor), judged by its inode, size and change times. A file changed within
// the last two seconds is always read again, because a second change inside the file system's
// clock tick would leave all of those unchanged. Every change takes a lock file next to the file
// ("<file>.lock"), reads the current contents, applies the change and writes the whole file
// atomically, so that two writers never lose each other's keys and a crash never leaves a
// half-written file.
class SettingsFile
{
public:
    explicit SettingsFile(const QString &path);

    const QString &path() const { return m_path; }

    // The value, or nothing when the section, key or file is absent or unreadable.
    std::optional<QString> value(const QString &section, const QString &key);
    // Stores the value, creating the folder, file and section as needed; true when the file on
    // disk holds it.
    bool setValue(const QString &section, const QString &key, const QString &value);
    // Removes the key; true when it is absent from the file afterwards.
    bool remove(const QString &section, const QString &key);

    // The canonical form of a section path, or "" when no level is left.
    static QString normaliseSection(const QString &section);

private:
    struct Stamp
    {
        bool exists = false;
        qint64 device = 0;
        qint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool recent = false; // changed too recently to be told apart from a later change

        bool sameFileState(const Stamp &other) const;
    };

    // The state of the open file descriptor fd, or of path when fd is negative; an absent file
    // gives a stamp with exists false, other failures nothing.
    static std::optional<Stamp> stampOf(int fd, const QString &path);
    bool refresh();
    bool reload();
    bool change(const std::function<bool(IniDocument &)> &edit);

    QString m_path;
    IniDocument m_document;
    std::optional<Stamp> m_stamp; // the state of the file m_document was read from
};

// The per-user settings store: one INI file per application name in one folder
// ("<folder>/<application>.ini"), addressed by application, section and key, each value a text.
// Application names are matched without regard to letter case as well; characters that cannot
// appear in a file name become '_'. An object is meant for one thread; objects in several threads
// or processes may share a folder.
class UserSettings
{
public:
    explicit UserSettings(const QString &folder = defaultFolder());

    // The application's configuration folder (QStandardPaths::AppConfigLocation).
    static QString defaultFolder();

    const QString &folder() const { return m_folder; }
    // The file that holds the application's settings (it need not exist yet).
    QString filePath(const QString &application) const;

    // The stored value, or defaultValue when the key is absent or cannot be read.
    QString read(const QString &application, const QString &section, const QString &key,
                 const QString &defaultValue = QString()) const;
    // Stores the value on disk at once; creates the folder, file and section on first use. False
    // when the value could not be written or a name is invalid.
    bool save(const QString &application, const QString &section, const QString &key,
              const QString &value);
    // Removes the key; true when it is absent afterwards.
    bool remove(const QString &application, const QString &section, const QString &key);

    // The file name used for an application, "" for an empty name.
    static QString fileNameFor(const QString &application);

private:
    SettingsFile *fileFor(const QString &application) const;
    QString resolvePath(const QString &fileName) const;

    QString m_folder;
    mutable std::map<QString, SettingsFile> m_files; // by case-folded file name
};
