#pragma once

#include "core/util/ZipHandles.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <memory>
#include <optional>

class ZipEntryDevice;

// A ZIP archive in the published format, read or written through libzip. Entries may be
// protected by a password with traditional PKWARE encryption.
//
//     ZipArchive zip;
//     if (!zip.openForReading(path, session.archivePassword) || !zip.extract(name, folder))
//         report(zip.errorString());
//
// Extraction writes each entry to a temporary file and renames it into place only after the whole
// entry was read and its CRC checked: traditional encryption checks a password with one byte
// only, so a wrong password is not always caught when the entry is opened. Entry names that would
// leave the target folder are refused (see Zip::relativeEntryPath). The error texts name the
// archive and the entry, never the password.
class ZipArchive
{
public:
    ZipArchive();
    // Closes the archive; an archive being written that was not closed with close() is dropped.
    ~ZipArchive();
    ZipArchive(ZipArchive &&) noexcept;
    ZipArchive &operator=(ZipArchive &&) noexcept;
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Opens an existing archive. `password` opens its encrypted entries ("" for none).
    bool openForReading(const QString &path, const QString &password = QString());
    // Opens an archive held in memory; `name` stands for its path in messages.
    bool openInMemory(const QByteArray &bytes, const QString &name,
                      const QString &password = QString());
    // Starts a new archive that close() writes to `path`, replacing any file there. With a
    // password every entry added is encrypted with traditional PKWARE encryption.
    bool create(const QString &path, const QString &password = QString());

    bool isOpen() const { return bool(m_archive); }
    const QString &path() const { return m_path; }
    // What the last failure was.
    const QString &errorString() const { return m_error; }

    // Reading.
    QStringList entryNames() const;
    // Whether an entry of that name exists; an exact match first, then one ignoring letter case.
    bool contains(const QString &entryName) const;
    // The whole content of an entry, or nothing on failure.
    std::optional<QByteArray> read(const QString &entryName);
    // The same, refusing an entry that unpacks to more than `maxSize` bytes before more than that
    // is held in memory.
    std::optional<QByteArray> read(const QString &entryName, qint64 maxSize);
    // Reads an entry in pieces, handing each to `sink` as it is unpacked; a sink that returns
    // false stops the reading (it says why through its own means). False on failure. Only the
    // bytes that are unpacked count: the sizes an archive states are not trusted.
    bool readInPieces(const QString &entryName,
                      const std::function<bool(const char *data, qint64 size)> &sink);
    // The same, ending the read (nothing returned) as soon as `stop` returns true; it is asked
    // after every 64 KB unpacked.
    std::optional<QByteArray> read(const QString &entryName, qint64 maxSize,
                                   const std::function<bool()> &stop);
    // An entry as a sequential device, open for reading, that unpacks it as it is read: a read
    // fails (-1, the device's errorString() says why) once more than `maxSize` bytes were
    // unpacked, when the data is damaged or the password wrong, and when `stop` (asked at every
    // read) returns true. Nothing on failure (errorString() says why). The archive must stay
    // open while the device is read.
    std::unique_ptr<ZipEntryDevice> openEntry(const QString &entryName, qint64 maxSize,
                                              const std::function<bool()> &stop = {});
    // The size an entry states for itself (not trusted: for progress only), 0 when unknown.
    qint64 statedSize(const QString &entryName) const;
    // Writes an entry to `folder` + "/" + its name, creating the folders on the way and
    // replacing a file of that name.
    bool extract(const QString &entryName, const QString &folder);
    // Extracts every entry. The names are checked before anything is written: one unsafe name
    // refuses the whole archive. Stops at the first entry that fails; the entries extracted
    // before it stay.
    bool extractAll(const QString &folder);

    // Writing (after create()).
    bool addData(const QString &entryName, const QByteArray &data);
    bool addFile(const QString &entryName, const QString &sourcePath);
    // Adds every file below `folder` (hidden ones included, empty folders not) under
    // `prefix` + its path relative to the folder.
    bool addFolder(const QString &folder, const QString &prefix = QString());

    // Called while close() writes the archive, with the share written so far (0 … 1); the
    // callback may let the interface repaint. Kept until the archive is closed.
    void setWriteProgress(std::function<void(double share)> progress);

    // Writes an archive that was created (libzip writes a temporary file and renames it, so a
    // failure leaves any earlier file intact; an archive without entries is not written and any
    // earlier file at the path is removed) or closes one that was read. False when writing fails.
    bool close();

private:
    using Sink = std::function<bool(const char *data, qint64 size)>;

    std::optional<zip_uint64_t> locate(const QString &entryName) const;
    QString entryName(zip_uint64_t index) const;
    bool readEntry(zip_uint64_t index, const Sink &sink);
    Zip::FileHandle openIndex(zip_uint64_t index, bool &encrypted);
    bool extractEntry(zip_uint64_t index, const QString &relativePath, const QString &folder);
    bool addSource(const QString &entryName, zip_source_t *source);
    bool requireOpen(bool writing);
    bool fail(const QString &message);
    void forgetPassword();

    Zip::ArchiveHandle m_archive;
    QString m_path;
    QByteArray m_password;
    bool m_writing = false;
    std::list<QByteArray> m_buffers; // data of entries added from memory, read by close()
    std::function<void(double)> m_progress;
    QString m_error;
};

// An entry of a ZipArchive read in pieces (see ZipArchive::openEntry).
class ZipEntryDevice : public QIODevice
{
public:
    ZipEntryDevice(Zip::FileHandle file, QString name, QString archive, bool encrypted,
                   qint64 maxSize, std::function<bool()> stop);
    ~ZipEntryDevice() override;

    bool isSequential() const override { return true; }
    // Bytes unpacked so far.
    qint64 unpacked() const { return m_unpacked; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 failed(const QString &message);

    Zip::FileHandle m_file;
    QString m_name;
    QString m_archive;
    bool m_encrypted;
    qint64 m_maxSize;
    std::function<bool()> m_stop;
    qint64 m_unpacked = 0;
    bool m_failed = false;
};
