/*
 * Implements the shared benchmark helpers: choosing the folder tables go to, the reference
 * whole-file read and decrypt of a table, number formatting, and reading or resetting the
 * process's memory figures from /proc.
 */
#include "BenchSupport.h"

#include <QDir>
#include <QFile>

#include "core/dbf/DbfFile.h"
#include "core/dbf/DbfHeader.h"
#include "core/dbf/RecordCipher.h"

#include <QByteArray>

#include <cstdint>

namespace bench {

WorkFolder::WorkFolder(const QString &given, QTextStream &err)
{
    if (!given.isEmpty()) {
        // mkpath also succeeds for a folder that already exists; on failure m_path stays empty, so
        // isValid() reports false.
        if (QDir().mkpath(given))
            m_path = given;
        else
            err << "cannot create the folder " << given << Qt::endl;
        return;
    }
    m_temporary.emplace();
    if (m_temporary->isValid())
        m_path = m_temporary->path();
    else
        err << "cannot create a temporary folder: " << m_temporary->errorString() << Qt::endl;
}

void readWholeFile(const QString &path, std::vector<char> &buffer, bool decrypt,
                   const std::optional<dbf::DatabaseKey> &key)
{
    const dbf::DbfFile file(path, false);
    const std::int64_t size = file.size();
    buffer.resize(std::size_t(size));
    file.readAt(0, buffer.data(), size);
    if (!decrypt)
        return;
    const dbf::DbfHeader header
        = dbf::DbfHeader::read(path, size, [&](std::int64_t offset, std::int64_t length) {
              return QByteArray(buffer.data() + offset, qsizetype(length));
          });
    dbf::RecordCipher::Nonce nonce;
    std::copy(header.nonce.begin(), header.nonce.end(), nonce.begin());
    // With decrypt set, key must hold a value.
    const dbf::RecordCipher cipher(*key, nonce);
    // Only the record area is decrypted: recordCount × recordLength bytes from headerLength, e.g.
    // 100 records of 64 bytes after a 1000-byte header cover bytes 1000 to 7399.
    cipher.apply(0, reinterpret_cast<std::uint8_t *>(buffer.data()) + header.headerLength,
                 std::size_t(header.recordCount) * header.recordLength);
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

qint64 statusKb(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // A file that cannot be opened is passed over silently, and the peak stays as it was.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace bench
