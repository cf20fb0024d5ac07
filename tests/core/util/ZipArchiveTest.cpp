/*
 * Tests ZipArchive and its entry-name check against archives it wrote, archives built with libzip
 * directly and archives patched byte by byte. Round trips run with and without a password, and
 * password tests cover a compressed and a stored entry. Extraction tests feed names and links that
 * aim outside the target folder and expect a refusal that leaves the folder tree untouched.
 */
#include "core/util/ZipArchive.h"
#include "core/util/ZipEntryPath.h"

#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Hidden and system entries are included and the result is sorted, so one comparison catches any
// stray file or folder.
QStringList everything(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Varied bytes that compress, so that a wrong key cannot pass as valid data by chance.
QByteArray sampleData(int size)
{
    // Bytes cycle through a 22-character phrase, raised by 0 to 2 after each run of 97 bytes: byte
    // 100 is phrase[12] + 1.
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char("Glossarion vocabulary "[i % 22] + (i / 97) % 3);
    return data;
}

// An archive written with libzip directly, entry names exactly as given.
void rawArchive(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    // ZIP_FL_ENC_RAW stores the name bytes unchanged. The buffer source does not free the data,
    // which lives in `entries` until zip_close writes the file.
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto &[name, data] : entries) {
        zip_source_t *source = zip_source_buffer(zip, data.constData(), data.size(), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_RAW), 0)
            << name.constData();
    }
    ASSERT_EQ(zip_close(zip), 0);
}

// An entry read through ZipArchive::openEntry in small pieces; nothing when a read fails, and
// then `error` holds the device's message.
std::optional<QByteArray> readThroughDevice(ZipArchive &zip, const QString &entry, qint64 maxSize,
                                            QString *error = nullptr,
                                            const std::function<bool()> &stop = {})
{
    // A null device means openEntry refused and the reason is on the archive; after opening,
    // errors are on the device.
    const std::unique_ptr<ZipEntryDevice> device = zip.openEntry(entry, maxSize, stop);
    if (!device) {
        if (error)
            *error = zip.errorString();
        return std::nullopt;
    }
    QByteArray data;
    char piece[1000];
    // Reads of at most 1000 bytes until read returns 0; a negative return is a failure. A
    // 204800-byte entry takes 205 reads before the final zero.
    for (;;) {
        const qint64 got = device->read(piece, sizeof piece);
        if (got < 0) {
            if (error)
                *error = device->errorString();
            return std::nullopt;
        }
        if (got == 0)
            return data;
        data.append(piece, got);
    }
}

// The entry's encryption method as libzip reports it, or -1 when the archive does not open or
// lacks the entry; zip_discard closes without writing.
int encryptionOf(const QString &archive, const char *entry)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return -1;
    zip_stat_t stat;
    const int method = zip_stat(zip, entry, 0, &stat) == 0 ? stat.encryption_method : -1;
    zip_discard(zip);
    return method;
}

TEST(ZipEntryPathTest, NamesThatWouldLeaveTheFolderGiveNothing)
{
    const struct
    {
        const char *name;
        const char *relative; // nullptr: refused
    } cases[] = {
        { "apple.jpg", "apple.jpg" },
        { "db/food.dbf", "db/food.dbf" },
        { "db\\food.dbf", "db/food.dbf" },
        { "./db//food.dbf", "db/food.dbf" },
        { "..data/x", "..data/x" },
        { "../evil", nullptr },
        { "a/../../evil", nullptr },
        { "a/..", nullptr },
        { "..\\evil", nullptr },
        { "/abs", nullptr },
        { "\\abs", nullptr },
        { "C:/evil", nullptr },
        { "c:evil", nullptr },
        { "./C:/evil", nullptr },
        { ".//c:evil", nullptr },
        { "a/c:b", "a/c:b" },
        { "", nullptr },
        { "./", nullptr },
    };
    for (const auto &c : cases) {
        const std::optional<QString> relative = Zip::relativeEntryPath(QString::fromUtf8(c.name));
        if (c.relative)
            EXPECT_EQ(relative, std::optional<QString>(QString::fromUtf8(c.relative))) << c.name;
        else
            EXPECT_FALSE(relative.has_value()) << c.name;
    }
}

// The parameter is the password; the empty one means unencrypted entries.
class ZipRoundTripTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ZipRoundTripTest, WrittenEntriesExtractWithTheirPassword)
{
    const QString password = QString::fromUtf8(GetParam());
    TempDir dir;
    const QString archive = dir.file(QStringLiteral("bks1.zip"));
    // 200 KiB, so piecewise reads and the size limit work across many pieces.
    const QByteArray food = sampleData(200 * 1024);
    TestFiles::write(dir.file(QStringLiteral("notes.txt")), "notes");
    TestFiles::write(dir.file(QStringLiteral("audio/r1.mp3")), "r1");
    TestFiles::write(dir.file(QStringLiteral("audio/deep/r2.mp3")), "r2");
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.create(archive, password)) << zip.errorString().toStdString();
        ASSERT_TRUE(zip.addData(QStringLiteral("food.dbf"), food));
        ASSERT_TRUE(zip.addData(QStringLiteral("Ünïcode.dbf"), "u"));
        ASSERT_TRUE(
            zip.addFile(QStringLiteral("notes.txt"), dir.file(QStringLiteral("notes.txt"))));
        ASSERT_TRUE(zip.addFolder(dir.file(QStringLiteral("audio")), QStringLiteral("audio/")));
        // A name leaving the root is refused without spoiling the archive: close succeeds and the
        // listing lacks it.
        EXPECT_FALSE(zip.addData(QStringLiteral("../evil"), "x"));
        ASSERT_TRUE(zip.close()) << zip.errorString().toStdString();
    }
    // An empty password gives plain entries, any other traditional PKWARE, for files added from a
    // folder as well.
    EXPECT_EQ(encryptionOf(archive, "food.dbf"),
              password.isEmpty() ? ZIP_EM_NONE : ZIP_EM_TRAD_PKWARE);
    EXPECT_EQ(encryptionOf(archive, "audio/deep/r2.mp3"),
              password.isEmpty() ? ZIP_EM_NONE : ZIP_EM_TRAD_PKWARE);

    ZipArchive zip;
    ASSERT_TRUE(zip.openForReading(archive, password)) << zip.errorString().toStdString();
    const QStringList expected = { QStringLiteral("audio/deep/r2.mp3"),
                                   QStringLiteral("audio/r1.mp3"), QStringLiteral("food.dbf"),
                                   QStringLiteral("notes.txt"), QStringLiteral("Ünïcode.dbf") };
    QStringList names = zip.entryNames();
    names.sort();
    EXPECT_EQ(names, expected);
    // Lookup ignores case.
    EXPECT_EQ(zip.read(QStringLiteral("NOTES.TXT")), std::optional<QByteArray>("notes"));

    // Read as a device in pieces: all of it within the limit, a failure once the bytes unpacked
    // pass it or when asked to stop.
    EXPECT_EQ(zip.statedSize(QStringLiteral("food.dbf")), food.size());
    EXPECT_EQ(readThroughDevice(zip, QStringLiteral("food.dbf"), food.size()),
              std::optional<QByteArray>(food));
    QString error;
    // With a limit one byte below the real size the read fails, and the message gives the archive
    // path and the limit.
    EXPECT_FALSE(readThroughDevice(zip, QStringLiteral("food.dbf"), food.size() - 1, &error));
    EXPECT_EQ(error,
              QStringLiteral("food.dbf in %1 unpacks to more than %2 bytes")
                  .arg(archive)
                  .arg(food.size() - 1));
    // The stop callback answers false three times, then true, so the read is cut off midway with
    // its own message.
    int reads = 0;
    EXPECT_FALSE(readThroughDevice(zip, QStringLiteral("food.dbf"), food.size(), &error,
                                   [&] { return ++reads > 3; }));
    EXPECT_EQ(error, QStringLiteral("Reading food.dbf in %1 was stopped").arg(archive));
    EXPECT_FALSE(readThroughDevice(zip, QStringLiteral("none.dbf"), 100, &error));
    EXPECT_EQ(error, QStringLiteral("The archive %1 has no entry none.dbf").arg(archive));

    const QString out = dir.file(QStringLiteral("out"));
    // extractAll recreates audio and audio/deep, which the listing shows as entries too.
    ASSERT_TRUE(zip.extractAll(out)) << zip.errorString().toStdString();
    EXPECT_EQ(everything(out),
              (QStringList { QStringLiteral("audio"), QStringLiteral("audio/deep"),
                             QStringLiteral("audio/deep/r2.mp3"), QStringLiteral("audio/r1.mp3"),
                             QStringLiteral("food.dbf"), QStringLiteral("notes.txt"),
                             QStringLiteral("Ünïcode.dbf") }));
    EXPECT_EQ(TestFiles::read(out + QStringLiteral("/food.dbf"), "<missing>"), food);
    EXPECT_EQ(TestFiles::read(out + QStringLiteral("/audio/deep/r2.mp3"), "<missing>"),
              QByteArray("r2"));

    // Extracting again replaces what is there.
    TestFiles::write(out + QStringLiteral("/notes.txt"),
                     "changed by the learner, longer than before");
    // Nothing of the longer text remains: the file holds exactly the entry's five bytes.
    ASSERT_TRUE(zip.extract(QStringLiteral("notes.txt"), out));
    EXPECT_EQ(TestFiles::read(out + QStringLiteral("/notes.txt"), "<missing>"),
              QByteArray("notes"));

    // The same archive read from memory.
    ZipArchive inMemory;
    // With no path, the second argument names the archive in messages.
    ASSERT_TRUE(
        inMemory.openInMemory(TestFiles::read(archive, ""), QStringLiteral("backup"), password))
        << inMemory.errorString().toStdString();
    names = inMemory.entryNames();
    names.sort();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(inMemory.read(QStringLiteral("food.dbf")), std::optional<QByteArray>(food));
    // This open fails, and its message names the archive by the name given.
    EXPECT_FALSE(inMemory.openInMemory("not an archive", QStringLiteral("backup")));
    EXPECT_TRUE(
        inMemory.errorString().startsWith(QStringLiteral("Unable to open the archive backup")));
}

INSTANTIATE_TEST_SUITE_P(Passwords, ZipRoundTripTest, ::testing::Values("", "s3cret"));

// pictures.zip with the password "s3cret": apple.jpg compressed, pear.jpg stored as it is. A
// stored entry read with a wrong key gives garbage to the very end, where only the CRC tells.
class ZipPasswordTest : public ::testing::TestWithParam<const char *>
{
protected:
    // Both entries hold m_data under traditional PKWARE encryption with "s3cret"; pear.jpg is also
    // set to ZIP_CM_STORE. The member initialisers have set m_data and the paths before SetUp
    // runs.
    void SetUp() override
    {
        int error = 0;
        zip_t *zip
            = zip_open(QFile::encodeName(m_archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        for (const char *name : { "apple.jpg", "pear.jpg" }) {
            zip_source_t *source = zip_source_buffer(zip, m_data.constData(), m_data.size(), 0);
            const zip_int64_t index = zip_file_add(zip, name, source, 0);
            ASSERT_GE(index, 0);
            ASSERT_EQ(zip_file_set_encryption(zip, index, ZIP_EM_TRAD_PKWARE, "s3cret"), 0);
            if (QByteArray(name) == "pear.jpg") {
                ASSERT_EQ(zip_set_file_compression(zip, index, ZIP_CM_STORE, 0), 0);
            }
        }
        ASSERT_EQ(zip_close(zip), 0);
    }

    QString entry() const { return QString::fromLatin1(GetParam()); }

    // A wrong password that gets past the one-byte check when the entry is opened.
    QByteArray passwordPassingTheHeaderCheck() const
    {
        // Tries "guess0", "guess1" and so on until libzip opens the entry. A one-byte check lets
        // about one wrong password in 256 through, so 100000 tries almost surely find one. Returns
        // an empty array when the archive does not open or none passed.
        int error = 0;
        zip_t *zip = zip_open(QFile::encodeName(m_archive).constData(), ZIP_RDONLY, &error);
        if (!zip)
            return {};
        QByteArray found;
        for (int i = 0; i < 100000 && found.isEmpty(); ++i) {
            const QByteArray guess = "guess" + QByteArray::number(i);
            if (zip_file_t *file = zip_fopen_encrypted(zip, GetParam(), 0, guess.constData())) {
                zip_fclose(file);
                found = guess;
            }
        }
        zip_discard(zip);
        return found;
    }

    // Tries every way out on one archive: extract, extractAll, read and a device read. The error
    // must name the entry and never echo the password. Afterwards the folder holds only the
    // archive, so not even the output folder was made.
    void expectRefusedWithoutTrace(const QString &password)
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.openForReading(m_archive, password));
        EXPECT_FALSE(zip.extract(entry(), m_out));
        EXPECT_TRUE(zip.errorString().contains(entry()));
        if (!password.isEmpty()) {
            EXPECT_FALSE(zip.errorString().contains(password));
        }
        EXPECT_FALSE(zip.extractAll(m_out));
        EXPECT_FALSE(zip.read(entry()).has_value());
        EXPECT_FALSE(readThroughDevice(zip, entry(), m_data.size()).has_value());
        EXPECT_EQ(everything(m_dir.path()), QStringList { QStringLiteral("pictures.zip") })
            << "with password " << password.toStdString();
    }

    // Declared first because the members below are initialised from it, and members initialise in
    // declaration order.
    TempDir m_dir;
    QString m_archive = m_dir.file(QStringLiteral("pictures.zip"));
    QString m_out = m_dir.file(QStringLiteral("out"));
    QByteArray m_data = sampleData(50 * 1024);
};

TEST_P(ZipPasswordTest, WrongOrMissingPasswordWritesNothing)
{
    expectRefusedWithoutTrace(QStringLiteral("wrong"));
    expectRefusedWithoutTrace(QString());
}

TEST_P(ZipPasswordTest, PasswordPassingTheOneByteCheckStillWritesNothing)
{
    const QByteArray guess = passwordPassingTheHeaderCheck();
    // Without a password that passes the check, the test would prove nothing.
    ASSERT_FALSE(guess.isEmpty());
    expectRefusedWithoutTrace(QString::fromLatin1(guess));
}

TEST_P(ZipPasswordTest, CorrectPasswordExtracts)
{
    ZipArchive zip;
    ASSERT_TRUE(zip.openForReading(m_archive, QStringLiteral("s3cret")));
    // The upper-case name still finds the entry, and the file is written under the name the
    // archive holds.
    ASSERT_TRUE(zip.extract(entry().toUpper(), m_out)) << zip.errorString().toStdString();
    EXPECT_EQ(TestFiles::read(m_out + QLatin1Char('/') + entry(), "<missing>"), m_data);
    EXPECT_EQ(readThroughDevice(zip, entry(), m_data.size()), std::optional<QByteArray>(m_data));
}

INSTANTIATE_TEST_SUITE_P(CompressedAndStored, ZipPasswordTest,
                         ::testing::Values("apple.jpg", "pear.jpg"));

TEST(ZipExtractionTest, EntriesLeavingTheFolderAreRefused)
{
    TempDir dir;
    const QString archive = dir.file(QStringLiteral("evil.zip"));
    // Parent segments with / and \, an absolute path and a drive letter.
    const QList<QByteArray> evil
        = { "../evil", "/abs-glossarion-test", "a/../../evil2", "..\\evil3", "C:/evil4" };
    QList<std::pair<QByteArray, QByteArray>> entries = { { "good.txt", "good" } };
    for (const QByteArray &name : evil)
        entries.append({ name, "payload" });
    rawArchive(archive, entries);

    const QString target = dir.file(QStringLiteral("target/inner"));
    ZipArchive zip;
    ASSERT_TRUE(zip.openForReading(archive));
    for (const QByteArray &name : evil) {
        EXPECT_FALSE(zip.extract(QString::fromUtf8(name), target)) << name.constData();
        EXPECT_TRUE(zip.errorString().contains(QStringLiteral("refused"))) << name.constData();
    }
    // One bad name refuses the whole archive before anything is written.
    EXPECT_FALSE(zip.extractAll(target));
    // Not even target/inner was created.
    EXPECT_EQ(everything(dir.path()), QStringList { QStringLiteral("evil.zip") });
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs-glossarion-test")));
}

TEST(ZipExtractionTest, ALinkInsideTheTargetFolderDoesNotLeadOut)
{
    TempDir dir;
    const QString archive = dir.file(QStringLiteral("a.zip"));
    rawArchive(archive, { { "sub/x.txt", "payload" }, { "y.txt", "payload" } });
    const QString target = dir.file(QStringLiteral("target"));
    const QString outside = dir.file(QStringLiteral("outside"));
    QDir().mkpath(target);
    QDir().mkpath(outside);
    // target/sub is a symbolic link to a folder outside, so writing sub/x.txt through it would
    // land outside.
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/sub")));

    // y.txt exists as a link to a file outside that does not exist yet, so writing through it
    // would create that file.
    ASSERT_TRUE(
        QFile::link(outside + QStringLiteral("/passwd"), target + QStringLiteral("/y.txt")));

    ZipArchive zip;
    ASSERT_TRUE(zip.openForReading(archive));
    EXPECT_FALSE(zip.extract(QStringLiteral("sub/x.txt"), target));
    EXPECT_FALSE(zip.extract(QStringLiteral("y.txt"), target));
    EXPECT_TRUE(zip.errorString().contains(QStringLiteral("refused")));
    EXPECT_TRUE(QDir(outside).isEmpty());
}

// An archive that says its names are UTF-8 but holds one that is not: the name entryNames()
// gives finds the entry.
TEST(ZipExtractionTest, ANameThatIsNotTheUtf8ItClaimsIsFoundAsListed)
{
    TempDir dir;
    const QString archive = dir.file(QStringLiteral("a.zip"));
    // One entry whose name bytes are not valid UTF-8, stored as they are.
    rawArchive(archive, { { "\xC1\xAB.jpg", "jpg" } });
    QByteArray bytes = TestFiles::read(archive, "");
    // The local file header and central directory signatures; indexOf takes the first occurrence
    // of each.
    for (const QByteArray signature : { QByteArray("PK\x03\x04"), QByteArray("PK\x01\x02") }) {
        const qsizetype at = bytes.indexOf(signature);
        ASSERT_GE(at, 0);
        // The flags sit 6 bytes into a local header and 8 into a central one. They are
        // little-endian, so bit 11 is 0x08 in the second byte.
        const qsizetype flags = at + (signature[2] == 3 ? 6 : 8);
        bytes[flags + 1] = char(bytes[flags + 1] | 0x08); // bit 11: the names are UTF-8
    }
    ZipArchive zip;
    ASSERT_TRUE(zip.openInMemory(bytes, QStringLiteral("a.zip")));
    const QStringList names = zip.entryNames();
    ASSERT_EQ(names.size(), 1);
    // The listed name, however it was decoded, must find the entry and read its three bytes.
    EXPECT_TRUE(zip.contains(names[0]));
    EXPECT_EQ(zip.read(names[0]), std::optional<QByteArray>("jpg"));
}

TEST(ZipExtractionTest, MissingEntryAndFilesThatAreNoArchives)
{
    TempDir dir;
    const QString archive = dir.file(QStringLiteral("a.zip"));
    rawArchive(archive, { { "apple.jpg", "jpg" } });
    ZipArchive zip;
    ASSERT_TRUE(zip.openForReading(archive));
    EXPECT_FALSE(zip.contains(QStringLiteral("pear.jpg")));
    EXPECT_FALSE(zip.extract(QStringLiteral("pear.jpg"), dir.file(QStringLiteral("out"))));
    EXPECT_TRUE(zip.errorString().contains(QStringLiteral("has no entry pear.jpg")));
    // The failed extract created no output folder.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("out"))));

    TestFiles::write(dir.file(QStringLiteral("text.zip")), "this is not an archive at all");
    // A file that is no archive and a missing file fail alike, leaving the object closed with the
    // path in the message.
    for (const QString &path :
         { dir.file(QStringLiteral("text.zip")), dir.file(QStringLiteral("none.zip")) }) {
        ZipArchive other;
        EXPECT_FALSE(other.openForReading(path));
        EXPECT_FALSE(other.isOpen());
        EXPECT_TRUE(
            other.errorString().startsWith(QStringLiteral("Unable to open the archive ") + path));
    }
}

TEST(ZipWritingTest, UnfinishedOrUnwritableArchivesLeaveNothing)
{
    TempDir dir;
    {
        // Destroyed without close: the half-written archive must not stay on disk.
        ZipArchive dropped;
        ASSERT_TRUE(dropped.create(dir.file(QStringLiteral("dropped.zip"))));
        ASSERT_TRUE(dropped.addData(QStringLiteral("a.txt"), "a"));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("dropped.zip"))));

    ZipArchive zip;
    // Creating inside a missing folder may fail at once or only when close writes the file. Either
    // way nothing is left, and a failing close names the file.
    if (zip.create(dir.file(QStringLiteral("no/folder/x.zip")))) {
        ASSERT_TRUE(zip.addData(QStringLiteral("a.txt"), "a"));
        EXPECT_FALSE(zip.close());
        EXPECT_TRUE(zip.errorString().contains(QStringLiteral("x.zip")));
    }
    EXPECT_FALSE(zip.addFile(QStringLiteral("b.txt"), dir.file(QStringLiteral("missing.txt"))));
    // No dropped.zip, no folder "no" and no x.zip.
    EXPECT_EQ(everything(dir.path()), QStringList());
}

} // namespace
