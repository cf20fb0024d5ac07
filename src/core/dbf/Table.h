#pragma once

#include "core/dbf/DatabaseKey.h"
#include "core/dbf/DbfError.h"
#include "core/dbf/DbfFile.h"
#include "core/dbf/DbfHeader.h"
#include "core/dbf/Field.h"
#include "core/dbf/RecordCipher.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace dbf {

enum class OpenMode { ReadOnly, ReadWrite };

// One open dBASE table. The constructor opens the file and the destructor writes what is
// pending and closes it, so a table lives exactly as long as the work done on it:
//
//     dbf::Table table(path, dbf::OpenMode::ReadOnly, key);
//     for (bool more = table.first(); more; more = table.skip())
//         count += table.field(7).text().trimmed() == u"Yes";
//
// Records are numbered from 1 and fields are addressed by 1-based position (or by name). Field
// values are assigned to the current record, which is handed to the table when the record pointer
// moves and on flush(). Records changed in place reach the file together, all or nothing, on
// commit() and on close() (through a RollbackJournal: a crash leaves every record as it was before
// or as it is after, never a mix); reads through this object see them at once. An encrypted table
// needs its key; a plain table ignores any key. Every failure throws dbf::Error naming the file.
//
// Opening a table that an interrupted change left a journal beside first puts the old bytes back
// (also for reading only); when that cannot be done, the open fails.
class Table
{
public:
    Table(const QString &path, OpenMode mode, const std::optional<DatabaseKey> &key = {});
    // Creates a new empty table (replacing any file at `path`) and returns it open for writing.
    // With a key the table is encrypted, without one it is plain.
    static Table create(const QString &path, const QList<FieldSpec> &fields,
                        const std::optional<DatabaseKey> &key = {});

    ~Table();
    Table(Table &&) noexcept = default;
    Table &operator=(Table &&) noexcept = default;
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    const QString &path() const { return m_file.path(); }
    bool isEncrypted() const { return m_header.encrypted; }
    bool isReadOnly() const { return m_readOnly; }

    // Navigation. Each returns true when a record is current afterwards.
    bool first();
    bool last();
    bool skip(int count = 1);
    bool go(int recordNumber);
    int recordCount() const { return int(m_header.recordCount); }
    // The current record's number; 0 when there is none (an empty table, or past either end).
    int recordNumber() const { return m_current; }
    bool eof() const { return m_current == 0; }

    int fieldCount() const { return int(m_header.fields.size()); }
    Field field(int position);
    Field field(const QString &name);
    // The 1-based position of a field, 0 when there is none of that name (letter case ignored).
    int fieldPosition(const QString &name) const;
    const FieldLayout &layout(int position) const;
    // The text of one field in every record, deleted ones included, in record order, as
    // Field::text() reads it. Commits what is pending first and leaves the current record as it
    // is. Deciphers only that field
    // (a W field only as far as its text goes), so reading one column of an encrypted table
    // costs little more than reading its bytes.
    QStringList columnText(int position);

    // Appending: appendStart() begins a blank record, fields are assigned, append() stores it
    // at the end and makes it current.
    void appendStart();
    void append();
    // Many appends in a row: after beginBulkAppend(), append() gathers the records in memory and
    // they reach the file together, the records before the count as a single append does, once a
    // megabyte has gathered and before anything other than appending and editing the appended
    // record (navigation, reading a column, commit(), close() ...). Bulk appending then ends. A
    // crash loses the gathered records only, never the table.
    void beginBulkAppend();

    void deleteRecord(); // marks the current record deleted
    void recall(); // clears the deletion mark
    bool isDeleted() const;
    // Removes the deleted records; the rest are renumbered in order. Leaves the first record
    // current. The current record's unwritten change (such as a deletion mark) reaches the file
    // only through the replacement: when pack fails, the file is unchanged and the change is
    // dropped.
    void pack();
    // Removes every record.
    void empty();

    // Hands the current record to the table if it changed; it reaches the file on commit().
    void flush();
    // Writes every record changed in place since the last commit to the file, all or nothing,
    // and flushes it to disk. Appends go to the file at once and need no commit.
    void commit();
    // Commits and closes the file; the destructor does this too, but reports no error. After
    // close() the table cannot be used.
    void close();

private:
    friend class Field;
    Table(DbfFile file, OpenMode mode, const std::optional<DatabaseKey> &key);
    static DbfFile openFile(const QString &path, OpenMode mode);

    void requireWritable() const;
    void requireOpen() const;
    void load(std::uint32_t recordNumber);
    void readBlock(std::uint32_t first, std::uint32_t count);
    void writeRecord(std::uint32_t recordNumber, const char *plain);
    // Enciphers or deciphers (the cipher is its own inverse) `length` bytes that stand at
    // `fileOffset` in the file; nothing for a plain table.
    void applyCipher(std::int64_t fileOffset, char *bytes, std::int64_t length) const;
    void sealRecord(std::uint32_t recordNumber, char *bytes) const;
    void stageRecord(std::uint32_t recordNumber, const char *plain, const char *asStored);
    // Copies the staged records among `count` records from `first` over their bytes at `records`.
    void overlayStaged(std::uint32_t first, std::uint32_t count, char *records) const;
    void writeDateAndCount();
    // Writes the records gathered by a bulk append and ends it.
    void endBulkAppend();
    void rewrite(const std::vector<std::uint32_t> &keep, std::uint32_t pendingNumber = 0,
                 const std::vector<char> &pending = {});
    void reopen();
    const char *record() const;
    char *editableRecord();
    void blankRecord(std::vector<char> &out) const;

    DbfFile m_file;
    DbfHeader m_header;
    bool m_readOnly = true;
    std::optional<DatabaseKey> m_key;
    std::optional<RecordCipher> m_cipher;

    int m_current = 0; // current record number, 0 = none
    bool m_appending = false;
    bool m_bulk = false; // appends gather in m_held
    std::vector<char> m_held; // appended records not yet written, encrypted as on disk
    std::uint32_t m_heldFirst = 0; // the number of the first of them
    bool m_dirty = false;
    std::vector<char> m_edit; // the current record while it is being changed or appended
    std::vector<char> m_blank; // served when there is no current record

    // A record changed in place and not yet committed, not encrypted: as it is now and, when that
    // was at hand, as the file holds it (then only the bytes from the first to the last that
    // differ are sealed and written).
    struct StagedRecord
    {
        std::vector<char> plain;
        std::vector<char> stored;
    };
    // The staged records by number.
    std::map<std::uint32_t, StagedRecord> m_staged;

    // Records read ahead for sequential scans, decrypted.
    std::vector<char> m_block;
    std::uint32_t m_blockFirst = 0;
    std::uint32_t m_blockCount = 0;
    std::uint32_t m_lastLoaded = 0;
    // Sequential scans read ahead: the first step of a walk reads this much of the record area,
    // each further step twice as much as the one before, up to a megabyte. A short walk (the
    // records of one test) reads little more than it needs, a long one soon reads large pieces.
    static constexpr std::int64_t FirstReadAheadBytes = 16 << 10;
    std::int64_t m_readAheadBytes = FirstReadAheadBytes;
};

} // namespace dbf
