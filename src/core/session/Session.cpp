#include "core/session/Session.h"

#include "core/settings/Register.h"
#include "core/settings/UserSettings.h"

Session::Session() = default;
Session::~Session() = default;

QString Session::text(int id) const
{
    const QVector<QString> &slot = interfaceTexts.value(interfaceSlot);
    return id >= 0 && id < slot.size() ? slot[id] : QString();
}

bool Session::englishInterface() const
{
    return primaryLanguage.compare(QLatin1String("english"), Qt::CaseInsensitive) == 0;
}

QString Session::textOr(int id, const QString &english) const
{
    return englishInterface() ? english : text(id);
}

QString Session::setting(const QString &section, const QString &key,
                         const QString &defaultValue) const
{
    if (!userSettings)
        return defaultValue;
    return userSettings->read(settingsApp, section, key, defaultValue);
}

void Session::saveSetting(const QString &section, const QString &key, const QString &value)
{
    if (userSettings)
        userSettings->save(settingsApp, section, key, value);
}

QString Session::userSection(const QString &sub) const
{
    return userName + QLatin1Char('\\') + sub;
}

QString Session::pairSubSection(const QString &sub) const
{
    return pairSection + QLatin1Char('\\') + sub;
}

QString Session::machineValue(const QString &name) const
{
    return machine ? machine->read(machineKey + QLatin1Char('\\') + name) : QString();
}

void Session::saveMachineValue(const QString &name, const QString &value)
{
    if (machine)
        machine->writeText(machineKey + QLatin1Char('\\') + name, value);
}
