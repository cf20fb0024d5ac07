// libFuzzer target for the table reader: the input is a table file. It is opened read-only and
// every field of every record is read in every form and as a column, then a copy is opened for
// writing and packed, and the packed table must hold exactly the records that were not marked
// deleted. dbf::Error is the only acceptable failure; anything else is a crash for the fuzzer to
// report.
//
// Encrypted inputs are opened with FuzzKeyText; the encrypted files of the seed corpus were made
// with it, so their key check passes and the mutations reach the record decryption.
#include "core/dbf/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const QString FuzzKeyText = QStringLiteral("the key of the fuzzer's encrypted seeds");

// Packing flushes the new file to disk; in a memory file system that costs nothing, on a disk it
// would slow every run down many times, so the files go to /dev/shm where there is one.
QString workDirTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/dbf_fuzz-XXXXXX");
}

const QTemporaryDir &workDir()
{
    static const QTemporaryDir dir(workDirTemplate());
    if (!dir.isValid()) {
        std::fprintf(stderr, "dbf_fuzz: cannot create a temporary folder\n");
        std::abort();
    }
    return dir;
}

void writeFile(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "dbf_fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "dbf_fuzz: %s\n", what);
        std::abort();
    }
}

// Opens a table without a key and, if it turns out encrypted, with the fuzzer's key.
dbf::Table openTable(const QString &path, dbf::OpenMode mode)
{
    try {
        return dbf::Table(path, mode);
    } catch (const dbf::Error &e) {
        if (e.kind() != dbf::ErrorKind::WrongKey)
            throw;
    }
    return dbf::Table(path, mode, dbf::DatabaseKey::fromText(FuzzKeyText));
}

// Reads every field of every record and returns the records that are not marked deleted, each as
// its deletion flag followed by the raw bytes of its fields.
std::vector<QByteArray> scan(dbf::Table &table)
{
    std::vector<QByteArray> kept;
    const int fields = table.fieldCount();
    std::vector<QStringList> columns(static_cast<std::size_t>(fields));
    for (bool more = table.first(); more; more = table.skip()) {
        QByteArray record(1, table.isDeleted() ? '*' : ' ');
        for (int i = 1; i <= fields; ++i) {
            dbf::Field f = table.field(i);
            const QByteArray raw = f.raw();
            check(raw.size() == f.width(), "a field's raw bytes are not its width");
            record += raw;
            columns[std::size_t(i - 1)] << f.text();
            (void)f.toInt();
            (void)f.toBool();
            (void)table.field(f.name()).raw();
        }
        if (!table.isDeleted())
            kept.push_back(record);
    }
    // A column read alone reads what the records give.
    for (int i = 1; i <= fields; ++i)
        check(table.columnText(i) == columns[std::size_t(i - 1)],
              "a column read differs from the records");
    // Past either end there is no record, and the fields read blank.
    table.go(table.recordCount() + 1);
    for (int i = 1; i <= fields; ++i)
        (void)table.field(i).text();
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = workDir().filePath(QStringLiteral("input.dbf"));
    const QString copy = workDir().filePath(QStringLiteral("copy.dbf"));
    writeFile(path, data, size);

    std::vector<QByteArray> kept;
    try {
        dbf::Table table = openTable(path, dbf::OpenMode::ReadOnly);
        kept = scan(table);
        if (table.last())
            (void)table.skip(-1);
    } catch (const dbf::Error &) {
        return 0;
    }

    // The file opened and read, so a copy must pack, and the packed table must hold the records
    // that were not deleted, in order, and nothing else.
    writeFile(copy, data, size);
    try {
        {
            dbf::Table table = openTable(copy, dbf::OpenMode::ReadWrite);
            table.pack();
            check(table.recordCount() == int(kept.size()), "pack kept the wrong number of records");
        }
        dbf::Table packed = openTable(copy, dbf::OpenMode::ReadOnly);
        check(packed.recordCount() == int(kept.size()), "the packed table has the wrong count");
        check(scan(packed) == kept, "the packed table lost or changed records");
    } catch (const dbf::Error &e) {
        std::fprintf(stderr, "dbf_fuzz: a table that reads cannot be packed: %s\n", e.what());
        std::abort();
    }
    return 0;
}
