/*
 * Turns every registry-style path into a settings file, a section and a value name through locate,
 * and each public call goes through that lookup. read and remove then treat the machine file as a
 * layer over the shared one: read falls through to the shared file, and remove masks what it
 * holds.
 */
#include "core/settings/Register.h"

#include <QStringList>

namespace {

enum class Root { Machine, User, Unknown };

// Compares the whole first level without regard to case: "hkcu" is User, while "HKLM2" is Unknown.
Root rootOf(const QString &name)
{
    for (const char *machine : { "HKLM", "HKEY_LOCAL_MACHINE" }) {
        if (name.compare(QLatin1String(machine), Qt::CaseInsensitive) == 0)
            return Root::Machine;
    }
    for (const char *user : { "HKCU", "HKEY_CURRENT_USER" }) {
        if (name.compare(QLatin1String(user), Qt::CaseInsensitive) == 0)
            return Root::User;
    }
    return Root::Unknown;
}

} // namespace

Register::Register(const QString &machineFile, const QString &userFile,
                   const QString &sharedMachineFile)
    : m_machine(machineFile)
    , m_user(userFile)
    , m_shared(sharedMachineFile)
{ }

std::optional<Register::Location> Register::locate(const QString &path) const
{
    // For example, "HKLM/Software/G/English/LastLanguage" normalises to five levels, giving the
    // machine file, section "Software\G\English" and name "LastLanguage". "HKCU\X" has only two
    // levels and is rejected.
    const QStringList levels
        = SettingsFile::normaliseSection(path).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (levels.size() < 3)
        return std::nullopt;
    Location location;
    switch (rootOf(levels.first())) {
    case Root::Machine:
        location.file = &m_machine;
        break;
    case Root::User:
        location.file = &m_user;
        break;
    case Root::Unknown:
        return std::nullopt;
    }
    // A root whose file was given an empty path addresses nothing, so every read and write through
    // it fails.
    if (location.file->path().isEmpty())
        return std::nullopt;
    location.section = levels.mid(1, levels.size() - 2).join(QLatin1Char('\\'));
    location.name = levels.last();
    return location;
}

bool Register::writeText(const QString &path, const QString &value)
{
    const std::optional<Location> location = locate(path);
    return location && location->file->setValue(location->section, location->name, value);
}

bool Register::writeNumber(const QString &path, qint32 value)
{
    return writeText(path, QString::number(value));
}

QString Register::read(const QString &path) const
{
    const std::optional<Location> location = locate(path);
    if (!location)
        return QString();
    std::optional<QString> value = location->file->value(location->section, location->name);
    // Falls back to the shared file only when the machine file has no such value at all; an empty
    // value stored there hides the shared one.
    if (!value && location->file == &m_machine && !m_shared.path().isEmpty())
        value = m_shared.value(location->section, location->name);
    return value.value_or(QString());
}

bool Register::remove(const QString &path)
{
    const std::optional<Location> location = locate(path);
    if (!location)
        return false;
    // When the shared file holds the value, deleting it from the machine file would let read fall
    // through to it, so an empty value is written over it instead.
    if (location->file == &m_machine && !m_shared.path().isEmpty()
        && m_shared.value(location->section, location->name))
        return location->file->setValue(location->section, location->name, QString());
    return location->file->remove(location->section, location->name);
}
