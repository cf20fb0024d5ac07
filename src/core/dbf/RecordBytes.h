#pragma once

// Helpers shared by the engine's own small files (the rollback journal, the record of a change of
// several tables): little-endian numbers, a checksum, and system errors in messages.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace dbf::RecordBytes {

constexpr int ChecksumSize = 16;

// Appends the `bytes` low bytes of value, least significant first.
void putLe(QByteArray &out, std::uint64_t value, int bytes);
// Reads a number of `bytes` bytes, least significant first.
std::uint64_t le(const char *p, int bytes);
// An unkeyed BLAKE2b checksum of ChecksumSize bytes.
QByteArray checksum(const char *data, qsizetype length);
// `what` followed by the system's text for errno in parentheses.
QString systemError(const QString &what);
enum class WriteOutcome { Written, NotCreated, NotWritten };
// Creates (or empties) the file `name`, writes `length` bytes of data and flushes them to disk.
// A file that could not be written and flushed is removed; errno tells why.
WriteOutcome writeDurably(const QByteArray &name, const char *data, qint64 length);
// Whether anything (a link included) stands at path.
bool exists(const QString &path);

} // namespace dbf::RecordBytes
