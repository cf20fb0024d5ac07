#include "core/dbf/Table.h"

#include "core/dbf/RollbackJournal.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <utility>

namespace dbf {

namespace {

// The most a sequential scan reads ahead at a time (see Table::FirstReadAheadBytes).
constexpr std::int64_t ReadAheadBytes = 1 << 20;
// Column reads keep only one field of each record, so they read through a small buffer that
// stays in memory already touched rather than mapping fresh pages for every piece.
constexpr std::int64_t ColumnChunkBytes = 64 << 10;
// Records changed in place are committed on their own once they hold this much.
constexpr std::size_t StagedLimitBytes = 4 << 20;
// Records gathered by a bulk append before they are written.
constexpr std::size_t HeldLimitBytes = 1 << 20;

// The bytes from the first to the last where `now` and `was` differ, as [first, end); first == end
// when they are equal. Whole pieces are compared with memcmp, which is much faster than a byte
// loop.
std::pair<qsizetype, qsizetype> changedRange(const char *now, const char *was, qsizetype size)
{
    constexpr qsizetype Piece = 64;
    qsizetype first = 0;
    while (first + Piece <= size && std::memcmp(now + first, was + first, Piece) == 0)
        first += Piece;
    while (first < size && now[first] == was[first])
        ++first;
    if (first == size)
        return { size, size };
    qsizetype end = size;
    while (end - Piece > first && std::memcmp(now + end - Piece, was + end - Piece, Piece) == 0)
        end -= Piece;
    while (now[end - 1] == was[end - 1])
        --end;
    return { first, end };
}

RecordCipher::Nonce nonceOf(const DbfHeader &h)
{
    RecordCipher::Nonce n;
    std::copy(h.nonce.begin(), h.nonce.end(), n.begin());
    return n;
}

// Deciphers the field stored at `field`, `offset` bytes into the record area. A W field's text
// ends at its first NUL character, so it is deciphered a keystream block at a time until that
// character has shown up; the rest of the field stays as stored and is never read.
void decipherField(const RecordCipher &cipher, std::uint64_t offset, char *field,
                   const FieldLayout &layout)
{
    auto *bytes = reinterpret_cast<std::uint8_t *>(field);
    const auto width = std::size_t(layout.width);
    if (layout.type != 'W') {
        cipher.apply(offset, bytes, width);
        return;
    }
    constexpr std::size_t Step = 64; // the cipher's block
    std::size_t done = 0;
    std::size_t unit = 0; // the first unit not yet looked at
    while (done < width) {
        const std::size_t n = std::min(width - done, Step - (offset + done) % Step);
        cipher.apply(offset + done, bytes + done, n);
        done += n;
        for (; 2 * unit + 1 < done; ++unit) {
            if (bytes[2 * unit] == 0 && bytes[2 * unit + 1] == 0)
                return;
        }
    }
}

} // namespace

Table::Table(const QString &path, OpenMode mode, const std::optional<DatabaseKey> &key)
    : Table(openFile(path, mode), mode, key)
{ }

DbfFile Table::openFile(const QString &path, OpenMode mode)
{
    RollbackJournal::recover(path);
    return DbfFile(path, mode == OpenMode::ReadWrite);
}

Table::Table(DbfFile file, OpenMode mode, const std::optional<DatabaseKey> &key)
    : m_file(std::move(file))
    , m_readOnly(mode == OpenMode::ReadOnly)
    , m_key(key)
{
    m_header = DbfHeader::read(m_file.path(), m_file.size(),
                               [this](std::int64_t offset, std::int64_t length) {
                                   QByteArray bytes(length, Qt::Uninitialized);
                                   m_file.readAt(offset, bytes.data(), length);
                                   return bytes;
                               });
    if (m_header.encrypted) {
        if (!m_key)
            throw Error(ErrorKind::WrongKey, path(),
                        QStringLiteral("wrong database key (the table is encrypted)"));
        const RecordCipher::Nonce nonce = nonceOf(m_header);
        const RecordCipher::KeyCheck check = RecordCipher::keyCheck(*m_key, nonce);
        if (!std::equal(check.begin(), check.end(), m_header.keyCheck.begin()))
            throw Error(ErrorKind::WrongKey, path(), QStringLiteral("wrong database key"));
        m_cipher.emplace(*m_key, nonce);
    }
    blankRecord(m_blank);
}

Table Table::create(const QString &path, const QList<FieldSpec> &fields,
                    const std::optional<DatabaseKey> &key)
{
    DbfHeader header = DbfHeader::forFields(path, fields);
    if (key) {
        const RecordCipher::Nonce nonce = RecordCipher::randomNonce();
        const RecordCipher::KeyCheck check = RecordCipher::keyCheck(*key, nonce);
        header.encrypted = true;
        std::copy(nonce.begin(), nonce.end(), header.nonce.begin());
        std::copy(check.begin(), check.end(), header.keyCheck.begin());
    }
    {
        ReplacementFile replacement(path);
        QByteArray bytes = header.toBytes();
        bytes.append(char(DbfHeader::EndOfFile));
        replacement.file().writeAt(0, bytes.constData(), bytes.size());
        RollbackJournal::discard(path); // it belongs to the file being replaced
        replacement.commit();
    }
    return Table(path, OpenMode::ReadWrite, key);
}

Table::~Table()
{
    try {
        close();
    } catch (const Error &e) {
        qWarning("%s", e.what());
    }
}

void Table::close()
{
    if (!m_file.isOpen())
        return;
    commit();
    m_file.close();
}

void Table::requireOpen() const
{
    if (!m_file.isOpen())
        throw Error(ErrorKind::Usage, path(), QStringLiteral("the table is closed"));
}

void Table::requireWritable() const
{
    requireOpen();
    if (m_readOnly)
        throw Error(ErrorKind::Usage, path(), QStringLiteral("the table is open for reading only"));
}

void Table::blankRecord(std::vector<char> &out) const
{
    out.assign(m_header.recordLength, ' ');
    for (const FieldLayout &f : m_header.fields) {
        if (f.type == 'W' || f.type == 'I')
            std::fill_n(out.begin() + f.offset, f.width, '\0');
    }
}

// ---- navigation -------------------------------------------------------------------------------

bool Table::first()
{
    return go(1);
}

bool Table::last()
{
    return go(recordCount());
}

bool Table::skip(int count)
{
    requireOpen();
    if (m_current == 0)
        return false;
    return go(int(std::clamp<std::int64_t>(std::int64_t(m_current) + count, 0, INT32_MAX)));
}

bool Table::go(int recordNumber)
{
    requireOpen();
    flush();
    endBulkAppend();
    m_appending = false;
    if (recordNumber < 1 || recordNumber > recordCount()) {
        m_current = 0;
        return false;
    }
    load(std::uint32_t(recordNumber));
    return true;
}

void Table::load(std::uint32_t n)
{
    if (n < m_blockFirst || n >= m_blockFirst + m_blockCount) {
        std::uint32_t count = 1;
        if (n == m_lastLoaded + 1) {
            const auto ahead = std::uint32_t(
                std::max<std::int64_t>(1, m_readAheadBytes / m_header.recordLength));
            count = std::min(ahead, m_header.recordCount - n + 1);
            m_readAheadBytes = std::min(m_readAheadBytes * 2, ReadAheadBytes);
        } else {
            m_readAheadBytes = FirstReadAheadBytes;
        }
        readBlock(n, count);
    }
    m_current = int(n);
    m_lastLoaded = n;
}

void Table::readBlock(std::uint32_t first, std::uint32_t count)
{
    const std::int64_t length = std::int64_t(count) * m_header.recordLength;
    m_blockCount = 0; // nothing cached should the read fail
    // A walk's growing pieces share one buffer of the largest size, so that the buffer is not
    // moved and its memory not touched afresh as the pieces grow.
    if (count > 1 && m_block.capacity() < std::size_t(ReadAheadBytes))
        m_block.reserve(std::size_t(std::max(ReadAheadBytes, length)));
    m_block.resize(std::size_t(length));
    const std::int64_t offset = m_header.recordOffset(first);
    m_file.readAt(offset, m_block.data(), length);
    applyCipher(offset, m_block.data(), length);
    overlayStaged(first, count, m_block.data());
    m_blockFirst = first;
    m_blockCount = count;
}

// ---- fields -----------------------------------------------------------------------------------

Field Table::field(int position)
{
    requireOpen();
    if (position < 1 || position > fieldCount())
        throw Error(ErrorKind::Usage, path(), QStringLiteral("there is no field %1").arg(position));
    return Field(this, position - 1);
}

Field Table::field(const QString &name)
{
    const int position = fieldPosition(name);
    if (position == 0)
        throw Error(ErrorKind::Usage, path(), QStringLiteral("there is no field %1").arg(name));
    return field(position);
}

int Table::fieldPosition(const QString &name) const
{
    for (std::size_t i = 0; i < m_header.fields.size(); ++i) {
        if (m_header.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return 0;
}

const FieldLayout &Table::layout(int position) const
{
    if (position < 1 || position > fieldCount())
        throw Error(ErrorKind::Usage, path(), QStringLiteral("there is no field %1").arg(position));
    return m_header.fields[std::size_t(position - 1)];
}

QStringList Table::columnText(int position)
{
    requireOpen();
    const FieldLayout &f = layout(position);
    if (!m_readOnly)
        commit(); // the column is read from the file, which must hold every edit and append
    QStringList texts;
    texts.reserve(recordCount());
    const std::size_t recordLength = m_header.recordLength;
    const auto chunkRecords
        = std::uint32_t(std::max<std::int64_t>(1, ColumnChunkBytes / std::int64_t(recordLength)));
    std::vector<char> chunk;
    for (std::uint32_t first = 1; first <= m_header.recordCount; first += chunkRecords) {
        const std::uint32_t count = std::min(chunkRecords, m_header.recordCount - first + 1);
        chunk.resize(count * recordLength);
        const std::int64_t offset = m_header.recordOffset(first);
        m_file.readAt(offset, chunk.data(), std::int64_t(chunk.size()));
        for (std::uint32_t i = 0; i < count; ++i) {
            char *field = chunk.data() + i * recordLength + std::size_t(f.offset);
            if (m_cipher)
                decipherField(*m_cipher,
                              std::uint64_t(offset - m_header.headerLength) + i * recordLength
                                  + std::uint64_t(f.offset),
                              field, f);
            texts.append(Field::textOf(f.type, field, f.width));
        }
    }
    return texts;
}

const char *Table::record() const
{
    if (m_appending || m_dirty)
        return m_edit.data();
    if (m_current == 0)
        return m_blank.data();
    return m_block.data()
        + std::size_t(std::uint32_t(m_current) - m_blockFirst) * m_header.recordLength;
}

char *Table::editableRecord()
{
    requireWritable();
    if (m_appending || m_dirty)
        return m_edit.data();
    if (m_current == 0)
        throw Error(ErrorKind::Usage, path(), QStringLiteral("there is no current record"));
    const char *current = record();
    m_edit.assign(current, current + m_header.recordLength);
    m_dirty = true;
    return m_edit.data();
}

// ---- writing ----------------------------------------------------------------------------------

void Table::applyCipher(std::int64_t fileOffset, char *bytes, std::int64_t length) const
{
    if (m_cipher)
        m_cipher->apply(std::uint64_t(fileOffset - m_header.headerLength),
                        reinterpret_cast<std::uint8_t *>(bytes), std::size_t(length));
}

void Table::sealRecord(std::uint32_t n, char *bytes) const
{
    applyCipher(m_header.recordOffset(n), bytes, m_header.recordLength);
}

void Table::writeRecord(std::uint32_t n, const char *plain)
{
    std::vector<char> sealed(plain, plain + m_header.recordLength);
    sealRecord(n, sealed.data());
    m_file.writeAt(m_header.recordOffset(n), sealed.data(), std::int64_t(sealed.size()));
}

// `asStored` is the record as the file holds it, or null when that is not at hand; a record
// staged again keeps what was known of the file's bytes the first time.
void Table::stageRecord(std::uint32_t n, const char *plain, const char *asStored)
{
    auto [it, added] = m_staged.try_emplace(n);
    it->second.plain.assign(plain, plain + m_header.recordLength);
    if (added && asStored)
        it->second.stored.assign(asStored, asStored + m_header.recordLength);
    if (added && m_staged.size() * m_header.recordLength >= StagedLimitBytes)
        commit();
}

void Table::overlayStaged(std::uint32_t first, std::uint32_t count, char *records) const
{
    for (auto it = m_staged.lower_bound(first); it != m_staged.end() && it->first - first < count;
         ++it)
        std::copy(it->second.plain.begin(), it->second.plain.end(),
                  records + std::size_t(it->first - first) * m_header.recordLength);
}

void Table::commit()
{
    requireOpen();
    flush();
    endBulkAppend();
    if (m_staged.empty())
        return;
    // Each record goes out from its first to its last changed byte: a write-back that changes two
    // fields of a record writes and keeps little more than those. Records that did not change at
    // all cost nothing.
    std::vector<RollbackJournal::Change> changes;
    QByteArray old;
    for (const auto &[n, staged] : m_staged) {
        const std::int64_t offset = m_header.recordOffset(n);
        const auto length = qsizetype(m_header.recordLength);
        if (!staged.stored.empty()) {
            // Compared before sealing: only the changed bytes are sealed, the file is not read.
            const auto [first, end]
                = changedRange(staged.plain.data(), staged.stored.data(), length);
            if (first == end)
                continue;
            QByteArray sealed(staged.plain.data() + first, end - first);
            applyCipher(offset + first, sealed.data(), sealed.size());
            changes.push_back({ offset + first, sealed });
            continue;
        }
        QByteArray sealed(staged.plain.data(), length);
        sealRecord(n, sealed.data());
        old.resize(length);
        m_file.readAt(offset, old.data(), length);
        const auto [first, end] = changedRange(sealed.constData(), old.constData(), length);
        if (first == end)
            continue;
        changes.push_back({ offset + first, sealed.mid(first, end - first) });
    }
    RollbackJournal::write(m_file, changes);
    m_staged.clear();
}

void Table::writeDateAndCount()
{
    const QByteArray bytes = m_header.dateAndCount();
    m_file.writeAt(1, bytes.constData(), bytes.size());
}

void Table::flush()
{
    if (!m_dirty || m_current == 0)
        return;
    const auto n = std::uint32_t(m_current);
    m_dirty = false;
    if (n >= m_blockFirst && n < m_blockFirst + m_blockCount) {
        // The block holds the record as read: as the file holds it unless it was staged before.
        char *held = m_block.data() + std::size_t(n - m_blockFirst) * m_header.recordLength;
        stageRecord(n, m_edit.data(), held);
        std::copy(m_edit.begin(), m_edit.end(), held);
    } else {
        stageRecord(n, m_edit.data(), nullptr);
    }
}

void Table::appendStart()
{
    requireWritable();
    flush();
    blankRecord(m_edit);
    m_appending = true;
}

void Table::append()
{
    requireWritable();
    if (!m_appending)
        appendStart();
    if (m_header.recordCount == UINT32_MAX)
        throw Error(ErrorKind::Usage, path(), QStringLiteral("the table is full"));
    const std::uint32_t n = m_header.recordCount + 1;
    if (m_bulk) {
        if (m_held.empty())
            m_heldFirst = n;
        const std::size_t at = m_held.size();
        m_held.insert(m_held.end(), m_edit.begin(), m_edit.end());
        sealRecord(n, m_held.data() + at);
        m_header.recordCount = n;
    } else {
        // The record and the end mark go to disk before the header counts the record, so a crash
        // in between leaves the table as it was.
        writeRecord(n, m_edit.data());
        const char end = char(DbfHeader::EndOfFile);
        m_file.writeAt(m_header.recordOffset(n) + m_header.recordLength, &end, 1);
        m_header.recordCount = n;
        writeDateAndCount();
    }

    m_appending = false;
    m_block = m_edit;
    m_blockFirst = n;
    m_blockCount = 1;
    m_current = int(n);
    m_lastLoaded = n;
    if (m_held.size() >= HeldLimitBytes) {
        endBulkAppend();
        m_bulk = true;
    }
}

void Table::beginBulkAppend()
{
    requireWritable();
    m_bulk = true;
}

void Table::endBulkAppend()
{
    m_bulk = false;
    if (m_held.empty())
        return;
    std::vector<char> held;
    held.swap(m_held);
    held.push_back(char(DbfHeader::EndOfFile));
    try {
        m_file.writeAt(m_header.recordOffset(m_heldFirst), held.data(), std::int64_t(held.size()));
        writeDateAndCount();
    } catch (const Error &) {
        // The file still counts only the records before the gathered ones; so does the table.
        m_header.recordCount = m_heldFirst - 1;
        m_current = 0;
        m_blockCount = 0;
        throw;
    }
}

void Table::deleteRecord()
{
    editableRecord()[0] = '*';
}

void Table::recall()
{
    editableRecord()[0] = ' ';
}

bool Table::isDeleted() const
{
    return m_current != 0 && record()[0] == '*';
}

void Table::pack()
{
    requireWritable();
    m_appending = false;
    // A pending change of the current record (a deletion mark, mostly) goes into the
    // replacement only, never into the live file: when the rewrite fails, the file is left as it
    // was and the change is dropped with it.
    std::vector<char> pending;
    std::uint32_t pendingNumber = 0;
    if (m_dirty && m_current != 0) {
        pending = m_edit;
        pendingNumber = std::uint32_t(m_current);
    }
    m_dirty = false;
    std::vector<std::uint32_t> keep;
    keep.reserve(m_header.recordCount);
    for (bool more = first(); more; more = skip()) {
        const auto n = std::uint32_t(m_current);
        if (n == pendingNumber ? pending[0] != '*' : !isDeleted())
            keep.push_back(n);
    }
    rewrite(keep, pendingNumber, pending);
    first();
}

void Table::empty()
{
    requireWritable();
    flush();
    m_held.clear(); // they would be emptied at once
    m_bulk = false;
    m_appending = false;
    rewrite({});
}

// Writes the kept records to a new file that replaces the table in one rename, record
// `pendingNumber` (if kept) as `pending` holds it. An encrypted table gets a fresh nonce.
void Table::rewrite(const std::vector<std::uint32_t> &keep, std::uint32_t pendingNumber,
                    const std::vector<char> &pending)
{
    DbfHeader header = m_header;
    header.recordCount = std::uint32_t(keep.size());
    std::optional<RecordCipher> cipher;
    if (header.encrypted) {
        const RecordCipher::Nonce nonce = RecordCipher::randomNonce();
        const RecordCipher::KeyCheck check = RecordCipher::keyCheck(*m_key, nonce);
        std::copy(nonce.begin(), nonce.end(), header.nonce.begin());
        std::copy(check.begin(), check.end(), header.keyCheck.begin());
        cipher.emplace(*m_key, nonce);
    }

    ReplacementFile replacement(path());
    DbfFile &out = replacement.file();
    const QByteArray headerBytes = header.toBytes();
    out.writeAt(0, headerBytes.constData(), headerBytes.size());

    const std::size_t recordLength = header.recordLength;
    const std::size_t chunkRecords
        = std::max<std::size_t>(1, std::size_t(ReadAheadBytes) / recordLength);
    std::vector<char> chunk;
    chunk.reserve(chunkRecords * recordLength);
    std::int64_t written = 0; // bytes of the record area written so far
    auto writeChunk = [&] {
        if (chunk.empty())
            return;
        if (cipher)
            cipher->apply(std::uint64_t(written), reinterpret_cast<std::uint8_t *>(chunk.data()),
                          chunk.size());
        out.writeAt(header.headerLength + written, chunk.data(), std::int64_t(chunk.size()));
        written += std::int64_t(chunk.size());
        chunk.clear();
    };
    for (const std::uint32_t n : keep) {
        load(n);
        const char *r = n == pendingNumber ? pending.data() : record();
        chunk.insert(chunk.end(), r, r + recordLength);
        if (chunk.size() >= chunkRecords * recordLength)
            writeChunk();
    }
    writeChunk();
    const char end = char(DbfHeader::EndOfFile);
    out.writeAt(header.headerLength + written, &end, 1);
    RollbackJournal::discard(path()); // it belongs to the file being replaced
    replacement.commit();

    m_header = header;
    m_cipher = std::move(cipher);
    reopen();
}

void Table::reopen()
{
    m_file = DbfFile(path(), true);
    m_staged.clear();
    m_current = 0;
    m_dirty = false;
    m_block.clear();
    m_blockFirst = 0;
    m_blockCount = 0;
    m_lastLoaded = 0;
    m_readAheadBytes = FirstReadAheadBytes;
}

} // namespace dbf
