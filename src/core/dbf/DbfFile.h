#pragma once

#include <QString>

#include <cstdint>

namespace dbf {

// An open file descriptor with positioned reads and writes. Every failure throws dbf::Error
// naming the file; a short read is a corrupt file, never silently filled.
class DbfFile
{
public:
    DbfFile() = default;
    DbfFile(const QString &path, bool writable);
    ~DbfFile();
    DbfFile(DbfFile &&other) noexcept;
    DbfFile &operator=(DbfFile &&other) noexcept;
    DbfFile(const DbfFile &) = delete;
    DbfFile &operator=(const DbfFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    const QString &path() const { return m_path; }
    std::int64_t size() const;
    void readAt(std::int64_t offset, void *buffer, std::int64_t length) const;
    void writeAt(std::int64_t offset, const void *buffer, std::int64_t length);
    // Writes every byte of `source` into this file from its start, a megabyte at a time.
    void copyFrom(const DbfFile &source);
    // Cuts the file to `size` bytes.
    void truncate(std::int64_t size);
    void sync();
    // Flushes the file's bytes and size to disk, not its times.
    void syncData();
    void close();

private:
    friend class ReplacementFile;
    int m_fd = -1;
    QString m_path;
};

// Flushes the folder that holds `path` to disk, so that files created, renamed or removed in it
// stay so after a crash. Failures are ignored: not every file system can flush a folder.
void syncFolderOf(const QString &path);

// A new file written beside `target` under a temporary name and renamed over it by commit(),
// so the target is always either the old file or the complete new one. Without commit() the
// temporary file is removed.
class ReplacementFile
{
public:
    explicit ReplacementFile(const QString &target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    DbfFile &file() { return m_file; }
    // Where the new file is written until commit(); others may open it by this path meanwhile.
    const QString &tempPath() const { return m_tempPath; }
    // Flushes the new file to disk, renames it over the target and flushes the folder.
    void commit();

private:
    QString m_target;
    QString m_tempPath;
    DbfFile m_file;
    bool m_committed = false;
};

} // namespace dbf
