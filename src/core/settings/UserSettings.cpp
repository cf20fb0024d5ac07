#include "core/settings/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <sys/stat.h>

namespace {

// A change to a file within this long of its last change may share that change's time stamp.
constexpr qint64 timestampResolutionNs = 2'000'000'000;

// How long a writer waits for another one to finish before it goes ahead without the lock.
constexpr int lockWaitMs = 5000;

qint64 nanoseconds(const timespec &t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

qint64 nowNs()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

} // namespace

bool SettingsFile::Stamp::sameFileState(const Stamp &other) const
{
    return exists == other.exists && device == other.device && inode == other.inode
        && size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

SettingsFile::SettingsFile(const QString &path)
    : m_path(path)
{ }

std::optional<SettingsFile::Stamp> SettingsFile::stampOf(int fd, const QString &path)
{
    struct stat info
    {
    };
    const int result
        = fd >= 0 ? ::fstat(fd, &info) : ::stat(QFile::encodeName(path).constData(), &info);
    if (result != 0) {
        if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
            return Stamp {};
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    Stamp stamp;
    stamp.exists = true;
    stamp.device = qint64(info.st_dev);
    stamp.inode = qint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = nanoseconds(info.st_mtim);
    stamp.changedNs = nanoseconds(info.st_ctim);
    stamp.recent = std::max(stamp.modifiedNs, stamp.changedNs) >= nowNs() - timestampResolutionNs;
    return stamp;
}

bool SettingsFile::refresh()
{
    const std::optional<Stamp> now = stampOf(-1, m_path);
    if (now && m_stamp && !m_stamp->recent && m_stamp->sameFileState(*now))
        return true;
    return reload();
}

bool SettingsFile::reload()
{
    m_document.clear();
    m_stamp.reset();

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            return false;
        if (const std::optional<Stamp> absent = stampOf(-1, m_path); absent && !absent->exists) {
            m_stamp = absent;
            return true;
        }
        return false;
    }
    // The stamp is taken from the open file, so it belongs to exactly the contents read here.
    std::optional<Stamp> stamp = stampOf(file.handle(), m_path);
    if (!stamp)
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    if (stamp->size != bytes.size())
        stamp->recent = true; // changed in place while being read: read it again next time

    m_document = IniDocument::fromBytes(bytes);
    m_stamp = stamp;
    return true;
}

bool SettingsFile::change(const std::function<bool(IniDocument &)> &edit)
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;

    // A writer that cannot get the lock in time still writes: the atomic rewrite keeps the file
    // whole, and a lock left by a dead process is taken over by QLockFile itself.
    QLockFile lock(m_path + QLatin1String(".lock"));
    lock.tryLock(lockWaitMs);

    if (!refresh())
        return false; // never replace a file that could not be read
    IniDocument changed = m_document;
    if (!edit(changed))
        return false;
    if (changed.toBytes() == m_document.toBytes())
        return true;
    if (!changed.save(m_path)) {
        m_stamp.reset();
        return false;
    }
    m_document = changed;
    m_stamp = stampOf(-1, m_path);
    if (m_stamp)
        m_stamp->recent = true; // in case the file system's clock lags behind this machine's
    return true;
}

std::optional<QString> SettingsFile::value(const QString &section, const QString &key)
{
    const QString name = normaliseSection(section);
    if (name.isEmpty())
        return std::nullopt;
    refresh();
    const std::optional<QString> stored = m_document.value(name, key);
    if (!stored)
        return std::nullopt;
    return IniDocument::decodeValue(*stored);
}

bool SettingsFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString name = normaliseSection(section);
    if (name.isEmpty() || !IniDocument::isValidSectionName(name) || !IniDocument::isValidKey(key))
        return false;
    if (this->value(name, key) == value)
        return true; // already stored: the file and its folder stay as they are
    const QString stored = IniDocument::encodeValue(value);
    return change([&](IniDocument &doc) { return doc.setValue(name, key, stored); });
}

bool SettingsFile::remove(const QString &section, const QString &key)
{
    const QString name = normaliseSection(section);
    if (name.isEmpty())
        return false;
    if (!value(name, key))
        return true; // nothing to remove: leave the file and its folder alone
    return change([&](IniDocument &doc) {
        doc.removeKey(name, key);
        return true;
    });
}

QString SettingsFile::normaliseSection(const QString &section)
{
    QString path = section;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QStringList levels;
    for (const QString &level : path.split(QLatin1Char('\\'))) {
        const QString trimmed = level.trimmed();
        if (!trimmed.isEmpty())
            levels.append(trimmed);
    }
    return levels.join(QLatin1Char('\\'));
}

UserSettings::UserSettings(const QString &folder)
    : m_folder(QDir::cleanPath(folder))
{ }

QString UserSettings::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString UserSettings::fileNameFor(const QString &application)
{
    const QString name = application.trimmed();
    if (name.isEmpty())
        return QString();
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const bool forbidden
            = c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"/\\:*?\"<>|").contains(c);
        safe += forbidden ? QLatin1Char('_') : c;
    }
    return safe + QLatin1String(".ini");
}

QString UserSettings::resolvePath(const QString &fileName) const
{
    const QDir folder(m_folder);
    if (!folder.exists(fileName)) {
        const QStringList present = folder.entryList(QDir::Files | QDir::Hidden);
        for (const QString &entry : present) {
            if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
                return folder.filePath(entry);
        }
    }
    return folder.filePath(fileName);
}

QString UserSettings::filePath(const QString &application) const
{
    const QString fileName = fileNameFor(application);
    return fileName.isEmpty() ? QString() : resolvePath(fileName);
}

SettingsFile *UserSettings::fileFor(const QString &application) const
{
    const QString fileName = fileNameFor(application);
    if (fileName.isEmpty())
        return nullptr;
    const QString key = fileName.toCaseFolded();
    auto found = m_files.find(key);
    // While the file does not exist, another spelling of the name may have been created since.
    if (found != m_files.end() && QFileInfo::exists(found->second.path()))
        return &found->second;
    const QString path = resolvePath(fileName);
    if (found != m_files.end() && found->second.path() == path)
        return &found->second;
    if (found != m_files.end())
        m_files.erase(found);
    return &m_files.emplace(key, SettingsFile(path)).first->second;
}

QString UserSettings::read(const QString &application, const QString &section, const QString &key,
                           const QString &defaultValue) const
{
    SettingsFile *file = fileFor(application);
    if (!file)
        return defaultValue;
    return file->value(section, key).value_or(defaultValue);
}

bool UserSettings::save(const QString &application, const QString &section, const QString &key,
                        const QString &value)
{
    SettingsFile *file = fileFor(application);
    return file && file->setValue(section, key, value);
}

bool UserSettings::remove(const QString &application, const QString &section, const QString &key)
{
    SettingsFile *file = fileFor(application);
    return file && file->remove(section, key);
}
