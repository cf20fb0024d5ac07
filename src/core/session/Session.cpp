/*
 * Session's methods work on its own fields. They read interface texts by id, use the optional
 * UserSettings and Register services for per-user and machine-wide values, and use the
 * InstallationLayers for installation files. The settings methods return the default, or do
 * nothing, when their service is unset. File lookups go through the layers only when the program
 * folder lies directly in the system root. Otherwise they resolve straight against programFolder,
 * so a program outside the layered installation still finds and writes its files.
 */
#include "core/session/Session.h"

#include "core/settings/Register.h"
#include "core/settings/UserSettings.h"
#include "core/util/CaseBlindPath.h"

#include <QFileInfo>

Session::Session() = default;
Session::~Session() = default;

QString Session::text(int id) const
{
    // value() gives an empty vector for a slot outside interfaceTexts, so every id then yields "".
    const QVector<QString> &slot = interfaceTexts.value(interfaceSlot);
    return id >= 0 && id < slot.size() ? slot[id] : QString();
}

bool Session::englishInterface() const
{
    return primaryLanguage.compare(QLatin1String("english"), Qt::CaseInsensitive) == 0;
}

QString Session::textOr(int id, const QString &english) const
{
    // In an English installation the literal is used even when the table holds that id.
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
    // Parts are joined with a backslash: userName "u" and sub "Scores" give "u\Scores".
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

namespace {

// The layers in use: those set up at start-up, or programParent alone.
InstallationLayers layersOf(const Session &s)
{
    // Without a system root, programParent serves as the only layer.
    return s.layers.systemRoot().isEmpty() ? InstallationLayers(s.programParent, QString())
                                           : s.layers;
}

// `relative` below the program folder as a path below the installation root, or "" when the
// program folder does not lie directly in the root.
QString belowRoot(const Session &s, const QString &relative)
{
    const QFileInfo folder(s.programFolder);
    // Compares the program folder's parent with the system root as absolute paths. With root
    // /opt/x and programFolder /opt/x/prog, "ads/a.dbf" gives "prog/ads/a.dbf".
    if (s.programFolder.isEmpty() || s.layers.systemRoot().isEmpty()
        || QFileInfo(folder.absolutePath()).absoluteFilePath()
            != QFileInfo(s.layers.systemRoot()).absoluteFilePath())
        return QString();
    return folder.fileName() + QLatin1Char('/') + relative;
}

} // namespace

QString Session::installFile(const QString &relative) const
{
    return layersOf(*this).find(relative);
}

QString Session::programFile(const QString &relative) const
{
    const QString path = belowRoot(*this, relative);
    // Outside the layered root the file is resolved against programFolder through CaseBlindPath,
    // and no learner's layer is consulted.
    return path.isEmpty() ? CaseBlindPath::resolve(programFolder, relative) : layers.find(path);
}

QString Session::installWritePath(const QString &relative) const
{
    return layersOf(*this).writePath(relative);
}

QString Session::programWritePath(const QString &relative) const
{
    const QString path = belowRoot(*this, relative);
    return path.isEmpty() ? CaseBlindPath::resolve(programFolder, relative)
                          : layers.writePath(path);
}

QString Session::programWriteFolder() const
{
    // The program folder takes the writes itself when it lies outside the root or when the
    // installation is writable. Otherwise a folder of the same name under the learner root takes
    // them.
    if (belowRoot(*this, QString()).isEmpty() || !layers.readOnly())
        return programFolder;
    return layers.learnerRoot() + QLatin1Char('/') + QFileInfo(programFolder).fileName();
}

QString Session::installWriteRoot() const
{
    return layersOf(*this).writeRoot();
}

QString Session::editableProgramFile(const QString &relative) const
{
    const QString path = belowRoot(*this, relative);
    return path.isEmpty() ? CaseBlindPath::resolve(programFolder, relative) : layers.editable(path);
}

QString Session::installFileIn(const QString &folder, const QString &name) const
{
    const QString path = QFileInfo(folder).absoluteFilePath();
    // The learner root is tried before the system root. A folder below either root becomes a path
    // relative to that root and is looked up through the layers, so the learner's copy wins. A
    // folder equal to a root does not match, because the prefix ends in "/". A folder below
    // neither root is resolved directly.
    for (const QString &root : { layers.learnerRoot(), layers.systemRoot() }) {
        if (root.isEmpty())
            continue;
        const QString prefix = QFileInfo(root).absoluteFilePath() + QLatin1Char('/');
        if (path.startsWith(prefix))
            return layers.find(path.mid(prefix.size()) + QLatin1Char('/') + name);
    }
    return CaseBlindPath::resolve(folder, name);
}

bool Session::installationReadOnly() const
{
    return layers.readOnly();
}
