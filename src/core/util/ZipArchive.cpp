/*
 * Wraps libzip to read, extract and write zip archives, one open archive at a time.
 * openForReading, openInMemory and create each close what was open and set the mode that
 * requireOpen checks; close() writes a created archive. Reads go locate, openIndex, readEntry,
 * which pushes unpacked pieces to a sink; read, readInPieces and extraction are sinks over it, and
 * ZipEntryDevice gives the same stream as a QIODevice. Failures return false or empty and leave
 * their text in m_error.
 */
#include "core/util/ZipArchive.h"

#include "core/util/ZipEntryPath.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <limits>

namespace {

// Builds a temporary zip_error_t from the code to get libzip's message, then finalizes it.
QString libzipText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

bool isPasswordError(int code)
{
    return code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD;
}

// True when `inner` is `outer` or lies below it, after resolving links.
bool staysWithin(const QString &inner, const QString &outer)
{
    // canonicalFilePath is empty for a path that does not exist, so a missing inner or outer
    // counts as outside; the added slash keeps "/data/box2" from passing as inside "/data/box".
    const QString a = QFileInfo(inner).canonicalFilePath();
    const QString b = QFileInfo(outer).canonicalFilePath();
    return !a.isEmpty() && !b.isEmpty()
        && (a == b || a.startsWith(b.endsWith(QLatin1Char('/')) ? b : b + QLatin1Char('/')));
}

// Folders made for one entry; those still empty go again unless keep() was called, so that a
// failed extraction leaves no trace.
class CreatedFolders
{
public:
    CreatedFolders() = default;
    CreatedFolders(const CreatedFolders &) = delete;
    CreatedFolders &operator=(const CreatedFolders &) = delete;
    ~CreatedFolders()
    {
        // Innermost first, because rmdir removes only empty folders; a folder that received files
        // stays.
        for (auto it = m_created.crbegin(); it != m_created.crend(); ++it)
            QDir().rmdir(*it);
    }

    // Collects the ancestors that do not exist yet, outermost first, then lets mkpath make them;
    // only those that are folders afterwards are remembered, so no folder that existed before is
    // ever removed. For "/out/a/b" with only "/out" present, missing is ["/out/a", "/out/a/b"].
    bool make(const QString &path)
    {
        QStringList missing;
        for (QString p = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(p);
             p = QFileInfo(p).path()) {
            // Once path() stops climbing, as at a root, the same path comes back, and the repeat
            // ends the walk.
            if (missing.contains(p))
                break;
            missing.prepend(p);
        }
        const bool made = QDir().mkpath(path);
        for (const QString &p : std::as_const(missing)) {
            if (QFileInfo(p).isDir())
                m_created << p;
        }
        return made;
    }
    void keep() { m_created.clear(); }

private:
    QStringList m_created; // outermost first
};

} // namespace

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive()
{
    forgetPassword();
}

ZipArchive::ZipArchive(ZipArchive &&) noexcept = default;
ZipArchive &ZipArchive::operator=(ZipArchive &&) noexcept = default;

// Records the message and returns false, so a step or a bool-returning lambda can end with return
// fail(…).
bool ZipArchive::fail(const QString &message)
{
    m_error = message;
    return false;
}

void ZipArchive::forgetPassword()
{
    // Zeroes the bytes before clearing, so the password does not linger in the memory the array
    // gives back.
    m_password.fill('\0');
    m_password.clear();
}

// Reading calls pass false, writing calls true; a mismatch either way fails with the archive's
// path in the message.
bool ZipArchive::requireOpen(bool writing)
{
    if (!m_archive)
        return fail(QStringLiteral("No archive is open"));
    if (writing != m_writing)
        return fail(writing ? QStringLiteral("The archive %1 is open for reading only").arg(m_path)
                            : QStringLiteral("The archive %1 is being written").arg(m_path));
    return true;
}

bool ZipArchive::openForReading(const QString &path, const QString &password)
{
    // An archive still open is finished first (a created one written) before the new one takes its
    // place.
    close();
    m_error.clear();
    int code = ZIP_ER_OK;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return fail(
            QStringLiteral("Unable to open the archive %1: %2").arg(path, libzipText(code)));
    m_archive.reset(archive);
    m_path = path;
    m_password = password.toUtf8();
    m_writing = false;
    return true;
}

bool ZipArchive::openInMemory(const QByteArray &bytes, const QString &name, const QString &password)
{
    close();
    m_error.clear();
    // zip_source_buffer_create with freep 0 reads the data in place and never frees it, so the
    // bytes must stay in m_buffers until close() clears them.
    m_buffers.push_back(bytes); // read by libzip while the archive is open
    const QByteArray &data = m_buffers.back();
    zip_error_t error;
    zip_error_init(&error);
    Zip::SourceHandle source(
        zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error));
    // A source that could not be made leaves archive null, and both failures report through the
    // same zip_error_t.
    zip_t *archive = source ? zip_open_from_source(source.get(), ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        m_buffers.clear();
        return fail(QStringLiteral("Unable to open the archive %1: %2").arg(name, text));
    }
    zip_error_fini(&error);
    source.release(); // the archive owns it now
    m_archive.reset(archive);
    m_path = name;
    m_password = password.toUtf8();
    m_writing = false;
    return true;
}

bool ZipArchive::create(const QString &path, const QString &password)
{
    close();
    m_error.clear();
    int code = ZIP_ER_OK;
    zip_t *archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return fail(
            QStringLiteral("Unable to create the archive %1: %2").arg(path, libzipText(code)));
    m_archive.reset(archive);
    m_path = path;
    m_password = password.toUtf8();
    m_writing = true;
    return true;
}

// The callback is registered only in close(), around zip_close, and receives the share of work
// done from 0 to 1.
void ZipArchive::setWriteProgress(std::function<void(double share)> progress)
{
    m_progress = std::move(progress);
}

bool ZipArchive::close()
{
    bool ok = true;
    // Steps of 0.01 call it about every hundredth of the work; the state pointer is m_progress
    // itself, which outlives zip_close.
    if (m_archive && m_writing && m_progress)
        zip_register_progress_callback_with_state(
            m_archive.get(), 0.01,
            [](zip_t *, double share, void *state) {
                (*static_cast<std::function<void(double)> *>(state))(share);
            },
            nullptr, &m_progress);
    if (m_archive && m_writing) {
        // On success zip_close freed the archive, so release() keeps the handle from freeing it
        // again; on failure the archive is still open and reset() below hands it to the handle's
        // deleter.
        if (zip_close(m_archive.get()) == 0) {
            m_archive.release(); // zip_close freed it
        } else {
            ok = fail(QStringLiteral("Unable to write the archive %1: %2")
                          .arg(m_path, QString::fromUtf8(zip_strerror(m_archive.get()))));
        }
    }
    m_archive.reset();
    m_buffers.clear();
    m_progress = {};
    m_writing = false;
    forgetPassword();
    return ok;
}

QString ZipArchive::entryName(zip_uint64_t index) const
{
    // ZIP_FL_ENC_GUESS lets libzip guess how an unmarked name is stored and hand it back as UTF-8.
    const char *name = zip_get_name(m_archive.get(), index, ZIP_FL_ENC_GUESS);
    return name ? QString::fromUtf8(name) : QString();
}

QStringList ZipArchive::entryNames() const
{
    QStringList names;
    if (!m_archive)
        return names;
    const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = entryName(zip_uint64_t(i));
        // Nameless entries are skipped, so a position in this list need not be an entry index.
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

std::optional<zip_uint64_t> ZipArchive::locate(const QString &entryName) const
{
    if (!m_archive || entryName.isEmpty())
        return std::nullopt;
    const QByteArray name = entryName.toUtf8();
    // Exact spelling first, then case-blind, so "Words.txt" finds "words.txt" only when no entry
    // is named exactly "Words.txt".
    zip_int64_t index = zip_name_locate(m_archive.get(), name.constData(), 0);
    if (index < 0)
        index = zip_name_locate(m_archive.get(), name.constData(), ZIP_FL_NOCASE);
    if (index >= 0)
        return zip_uint64_t(index);
    // A stored name that is not valid UTF-8 although the archive says it is comes out of
    // entryNames() with replacement characters; it is found by that name too.
    const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
    for (const Qt::CaseSensitivity cs : { Qt::CaseSensitive, Qt::CaseInsensitive })
        for (zip_int64_t i = 0; i < count; ++i)
            if (this->entryName(zip_uint64_t(i)).compare(entryName, cs) == 0)
                return zip_uint64_t(i);
    return std::nullopt;
}

bool ZipArchive::contains(const QString &entryName) const
{
    return locate(entryName).has_value();
}

Zip::FileHandle ZipArchive::openIndex(zip_uint64_t index, bool &encrypted)
{
    const QString name = entryName(index);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Counted as encrypted only when the stat could be read and names a method other than none;
    // read errors on such an entry are then reported as a possible wrong password.
    encrypted = zip_stat_index(m_archive.get(), index, 0, &stat) == 0
        && (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;

    // An empty password passes null, so libzip falls back to its default password for the archive.
    Zip::FileHandle file(zip_fopen_index_encrypted(
        m_archive.get(), index, 0, m_password.isEmpty() ? nullptr : m_password.constData()));
    // The returned handle is then empty, and m_error tells a missing password from a wrong one.
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(m_archive.get()));
        if (code == ZIP_ER_NOPASSWD)
            fail(QStringLiteral("%1 in %2 needs a password").arg(name, m_path));
        else if (code == ZIP_ER_WRONGPASSWD)
            fail(QStringLiteral("Wrong password for %1 in %2").arg(name, m_path));
        else
            fail(QStringLiteral("Unable to read %1 in %2: %3").arg(name, m_path, libzipText(code)));
    }
    return file;
}

bool ZipArchive::readEntry(zip_uint64_t index, const Sink &sink)
{
    const QString name = entryName(index);
    bool encrypted = false;
    Zip::FileHandle file = openIndex(index, encrypted);
    if (!file)
        return false;

    // A 64 KiB stack buffer; each piece goes to the sink at once, so memory use does not grow with
    // the entry's size.
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
        // zip_fread gives 0 at the end of the entry and a negative count on a read or decryption
        // error.
        if (got == 0)
            break;
        if (got < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(file.get()));
            if (encrypted || isPasswordError(code))
                return fail(QStringLiteral("Wrong password or damaged data for %1 in %2")
                                .arg(name, m_path));
            return fail(QStringLiteral("Damaged data for %1 in %2: %3")
                            .arg(name, m_path, libzipText(code)));
        }
        // A sink that refuses stops the read; recording why is up to the sink.
        if (!sink(buffer.data(), got))
            return false;
    }
    // zip_fclose reports a checksum mismatch found at the end; for an encrypted entry it is worded
    // as a possible wrong password.
    if (const int code = zip_fclose(file.release()); code != ZIP_ER_OK) {
        if (encrypted)
            return fail(
                QStringLiteral("Wrong password or damaged data for %1 in %2").arg(name, m_path));
        return fail(
            QStringLiteral("Damaged data for %1 in %2: %3").arg(name, m_path, libzipText(code)));
    }
    return true;
}

std::optional<QByteArray> ZipArchive::read(const QString &entryName)
{
    return read(entryName, std::numeric_limits<qint64>::max());
}

std::optional<QByteArray> ZipArchive::read(const QString &entryName, qint64 maxSize)
{
    return read(entryName, maxSize, {});
}

std::optional<QByteArray> ZipArchive::read(const QString &entryName, qint64 maxSize,
                                           const std::function<bool()> &stop)
{
    if (!requireOpen(false))
        return std::nullopt;
    const std::optional<zip_uint64_t> index = locate(entryName);
    if (!index) {
        fail(QStringLiteral("The archive %1 has no entry %2").arg(m_path, entryName));
        return std::nullopt;
    }
    QByteArray data;
    const bool ok = readEntry(*index, [&](const char *bytes, qint64 size) {
        // Checked before appending: with maxSize 100 and 80 bytes held, a 30-byte piece fails, so
        // data never exceeds the limit.
        if (data.size() + size > maxSize)
            return fail(QStringLiteral("%1 in %2 unpacks to more than %3 bytes")
                            .arg(entryName, m_path)
                            .arg(maxSize));
        // stop is asked once per piece of at most 64 KiB.
        if (stop && stop())
            return fail(QStringLiteral("Reading %1 in %2 was stopped").arg(entryName, m_path));
        data.append(bytes, size);
        return true;
    });
    // Any failure gives nullopt with its reason in m_error; an empty entry gives an empty array.
    return ok ? std::optional<QByteArray>(data) : std::nullopt;
}

bool ZipArchive::readInPieces(const QString &entryName,
                              const std::function<bool(const char *data, qint64 size)> &sink)
{
    if (!requireOpen(false))
        return false;
    const std::optional<zip_uint64_t> index = locate(entryName);
    if (!index)
        return fail(QStringLiteral("The archive %1 has no entry %2").arg(m_path, entryName));
    return readEntry(*index, sink);
}

std::unique_ptr<ZipEntryDevice> ZipArchive::openEntry(const QString &entryName, qint64 maxSize,
                                                      const std::function<bool()> &stop)
{
    if (!requireOpen(false))
        return nullptr;
    const std::optional<zip_uint64_t> index = locate(entryName);
    if (!index) {
        fail(QStringLiteral("The archive %1 has no entry %2").arg(m_path, entryName));
        return nullptr;
    }
    bool encrypted = false;
    Zip::FileHandle file = openIndex(*index, encrypted);
    if (!file)
        return nullptr;
    // The device takes over the open entry and reads it through libzip on each readData call, so
    // it needs this archive still open.
    return std::make_unique<ZipEntryDevice>(std::move(file), this->entryName(*index), m_path,
                                            encrypted, maxSize, stop);
}

// The size the archive states for the entry, capped at the largest qint64; 0 when unknown, when
// the entry is missing or when no archive is open.
qint64 ZipArchive::statedSize(const QString &entryName) const
{
    const std::optional<zip_uint64_t> index = locate(entryName);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (!index || zip_stat_index(m_archive.get(), *index, 0, &stat) != 0
        || !(stat.valid & ZIP_STAT_SIZE))
        return 0;
    return qint64(
        std::min<zip_uint64_t>(stat.size, zip_uint64_t(std::numeric_limits<qint64>::max())));
}

ZipEntryDevice::ZipEntryDevice(Zip::FileHandle file, QString name, QString archive, bool encrypted,
                               qint64 maxSize, std::function<bool()> stop)
    : m_file(std::move(file))
    , m_name(std::move(name))
    , m_archive(std::move(archive))
    , m_encrypted(encrypted)
    , m_maxSize(maxSize)
    , m_stop(std::move(stop))
{
    // Unbuffered sends every read straight to readData, so the stop check and the size count see
    // each request.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

ZipEntryDevice::~ZipEntryDevice() = default;

// Dropping the handle makes later reads return -1 at once through m_failed.
qint64 ZipEntryDevice::failed(const QString &message)
{
    setErrorString(message);
    m_failed = true;
    m_file.reset();
    return -1;
}

qint64 ZipEntryDevice::readData(char *data, qint64 maxSize)
{
    if (!m_file)
        return m_failed ? -1 : 0;
    if (m_stop && m_stop())
        return failed(QStringLiteral("Reading %1 in %2 was stopped").arg(m_name, m_archive));
    // maxSize here is the caller's buffer size, not m_maxSize.
    const zip_int64_t got = zip_fread(m_file.get(), data, zip_uint64_t(maxSize));
    if (got < 0) {
        const int code = zip_error_code_zip(zip_file_get_error(m_file.get()));
        if (m_encrypted || isPasswordError(code))
            return failed(QStringLiteral("Wrong password or damaged data for %1 in %2")
                              .arg(m_name, m_archive));
        return failed(QStringLiteral("Damaged data for %1 in %2: %3")
                          .arg(m_name, m_archive, libzipText(code)));
    }
    if (got == 0) {
        // The end: closing checks the entry's CRC.
        if (const int code = zip_fclose(m_file.release()); code != ZIP_ER_OK) {
            if (m_encrypted)
                return failed(QStringLiteral("Wrong password or damaged data for %1 in %2")
                                  .arg(m_name, m_archive));
            return failed(QStringLiteral("Damaged data for %1 in %2: %3")
                              .arg(m_name, m_archive, libzipText(code)));
        }
        return 0;
    }
    m_unpacked += got;
    // With m_maxSize 100 and 90 unpacked, a read of 20 bytes reaches 110 and the device fails with
    // -1.
    if (m_unpacked > m_maxSize)
        return failed(QStringLiteral("%1 in %2 unpacks to more than %3 bytes")
                          .arg(m_name, m_archive)
                          .arg(m_maxSize));
    return got;
}

// Writes one entry under folder: a name ending in a separator makes only that folder, any other
// entry is streamed into a QSaveFile, committed and given the entry's modification time. Folders
// it made go again when a step fails.
bool ZipArchive::extractEntry(zip_uint64_t index, const QString &relativePath,
                              const QString &folder)
{
    const QString name = entryName(index);
    const QString target = QDir(folder).filePath(relativePath);
    CreatedFolders created;
    const QString refused
        = QStringLiteral("The entry %1 of %2 would be written outside %3; it is refused")
              .arg(name, m_path, folder);
    // Made first, then checked, since staysWithin needs an existing path to resolve.
    const auto prepareFolder = [&](const QString &path) {
        if (!created.make(path))
            return fail(QStringLiteral("Unable to create the folder %1").arg(path));
        // A link inside the folder must not lead the entry elsewhere.
        if (!staysWithin(path, folder))
            return fail(refused);
        return true;
    };
    // A name ending in "/" or "\" is a folder entry: only the folder is made and kept.
    if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) {
        if (!prepareFolder(target))
            return false;
        created.keep();
        return true;
    }

    // The output is opened with the first data, so a password that fails at once leaves no trace.
    QSaveFile out(target);
    bool opened = false;
    const auto openOutput = [&] {
        if (!prepareFolder(QFileInfo(target).path()))
            return false;
        // Writing replaces the file a link points to: only when that stays inside the folder.
        if (QFileInfo(target).isSymLink() && !staysWithin(target, folder))
            return fail(refused);
        if (!out.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("Unable to write %1: %2").arg(target, out.errorString()));
        opened = true;
        return true;
    };
    const bool read = readEntry(index, [&](const char *data, qint64 size) {
        if (!opened && !openOutput())
            return false;
        if (out.write(data, size) != size)
            return fail(QStringLiteral("Unable to write %1: %2").arg(target, out.errorString()));
        return true;
    });
    // An entry of 0 bytes never reaches the sink, so its output is opened here after the read.
    if (!read || (!opened && !openOutput()))
        return false; // the temporary file goes with `out`
    // commit() puts the finished file onto target only now, so a failed entry leaves any file
    // already there unchanged.
    if (!out.commit())
        return fail(QStringLiteral("Unable to write %1: %2").arg(target, out.errorString()));
    created.keep();

    zip_stat_t stat;
    zip_stat_init(&stat);
    // The time is set only when the archive states one; failing to set it does not fail the
    // extraction.
    if (zip_stat_index(m_archive.get(), index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_MTIME)) {
        QFile written(target);
        if (written.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            written.setFileTime(QDateTime::fromSecsSinceEpoch(qint64(stat.mtime)),
                                QFileDevice::FileModificationTime);
    }
    return true;
}

bool ZipArchive::extract(const QString &entryName, const QString &folder)
{
    if (!requireOpen(false))
        return false;
    const std::optional<zip_uint64_t> index = locate(entryName);
    if (!index)
        return fail(QStringLiteral("The archive %1 has no entry %2").arg(m_path, entryName));
    // The stored name decides the path, not the name asked for, since locate may have matched it
    // case-blind; Zip::relativeEntryPath gives nullopt for a name it refuses, and an empty folder
    // is refused too.
    const QString stored = this->entryName(*index);
    const std::optional<QString> relative = Zip::relativeEntryPath(stored);
    if (!relative || folder.isEmpty())
        return fail(QStringLiteral("The entry %1 of %2 would be written outside %3; it is refused")
                        .arg(stored, m_path, folder));
    return extractEntry(*index, *relative, folder);
}

bool ZipArchive::extractAll(const QString &folder)
{
    if (!requireOpen(false))
        return false;
    const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
    QList<std::pair<zip_uint64_t, QString>> entries;
    // Every name is checked before anything is written, so one refused entry leaves the folder
    // untouched.
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = entryName(zip_uint64_t(i));
        const std::optional<QString> relative = Zip::relativeEntryPath(name);
        if (!relative || folder.isEmpty())
            return fail(
                QStringLiteral("The entry %1 of %2 would be written outside %3; it is refused")
                    .arg(name, m_path, folder));
        entries.append({ zip_uint64_t(i), *relative });
    }
    // In archive order; a failure stops there, and entries written before it stay.
    for (const auto &[index, relative] : entries) {
        if (!extractEntry(index, relative, folder))
            return false;
    }
    return true;
}

// Owned at once, so the source is freed on every failure before libzip has taken it.
bool ZipArchive::addSource(const QString &entryName, zip_source_t *source)
{
    Zip::SourceHandle owned(source);
    if (!owned)
        return fail(QStringLiteral("Unable to add %1 to %2: %3")
                        .arg(entryName, m_path, QString::fromUtf8(zip_strerror(m_archive.get()))));
    // ZIP_FL_OVERWRITE replaces an entry of the same name instead of failing, and the name is
    // stored marked as UTF-8.
    const zip_int64_t index = zip_file_add(m_archive.get(), entryName.toUtf8().constData(),
                                           owned.get(), ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0)
        return fail(QStringLiteral("Unable to add %1 to %2: %3")
                        .arg(entryName, m_path, QString::fromUtf8(zip_strerror(m_archive.get()))));
    owned.release(); // the archive owns it now
    // With a password, every added entry gets traditional PKWARE encryption.
    if (!m_password.isEmpty()
        && zip_file_set_encryption(m_archive.get(), zip_uint64_t(index), ZIP_EM_TRAD_PKWARE,
                                   m_password.constData())
            != 0) {
        fail(QStringLiteral("Unable to encrypt %1 in %2: %3")
                 .arg(entryName, m_path, QString::fromUtf8(zip_strerror(m_archive.get()))));
        zip_delete(m_archive.get(), zip_uint64_t(index)); // never stored without its password
        return false;
    }
    return true;
}

bool ZipArchive::addData(const QString &entryName, const QByteArray &data)
{
    if (!requireOpen(true))
        return false;
    // The name must come back from Zip::relativeEntryPath unchanged; one it would alter or refuse
    // is not written.
    if (Zip::relativeEntryPath(entryName) != entryName)
        return fail(QStringLiteral("%1 is not a valid entry name").arg(entryName));
    // libzip reads buffer sources only when zip_close writes the archive, so the bytes stay in
    // m_buffers until close().
    m_buffers.push_back(data);
    const QByteArray &kept = m_buffers.back();
    return addSource(
        entryName,
        zip_source_buffer(m_archive.get(), kept.constData(), zip_uint64_t(kept.size()), 0));
}

bool ZipArchive::addFile(const QString &entryName, const QString &sourcePath)
{
    if (!requireOpen(true))
        return false;
    if (Zip::relativeEntryPath(entryName) != entryName)
        return fail(QStringLiteral("%1 is not a valid entry name").arg(entryName));
    if (!QFileInfo(sourcePath).isFile())
        return fail(QStringLiteral("The file %1 does not exist").arg(sourcePath));
    // Length -1 takes the whole file, which libzip reads at close(), so it must still exist then.
    return addSource(
        entryName,
        zip_source_file(m_archive.get(), QFile::encodeName(sourcePath).constData(), 0, -1));
}

bool ZipArchive::addFolder(const QString &folder, const QString &prefix)
{
    if (!requireOpen(true))
        return false;
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("The folder %1 does not exist").arg(folder));
    const QDir base(folder);
    // Hidden files are included; folders give no entries of their own, so an empty folder is not
    // stored.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // prefix is joined as it stands, so it brings its own slash: "docs/" with "a/b.txt" gives
        // "docs/a/b.txt"; a failing file stops the walk with earlier files already added.
        if (!addFile(prefix + base.relativeFilePath(path), path))
            return false;
    }
    return true;
}
