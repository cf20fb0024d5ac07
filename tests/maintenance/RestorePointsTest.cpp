/*
 * Tests RestorePoints against a temporary learner data folder: making archives of the tables,
 * listing, finding, overwriting, deleting and restoring them. RestoreFixture builds the folder and
 * takes byte snapshots of the data and backups folders, so each test compares the files before and
 * after a call. The helper functions write zip archives straight through libzip, with names,
 * links, passwords and stated sizes that the program's own writer would not produce. Restore must
 * refuse each such archive with an error, change no table and leave no staged file. Other tests
 * cover leftover rollback journals, reuse of archive numbers, fitting a name into its field and
 * the table size limit.
 */
#include "maintenance/RestorePoints.h"

#include "core/dbf/DbfHeader.h"
#include "core/dbf/RollbackJournal.h"
#include "core/dbf/Table.h"
#include "core/util/ZipArchive.h"
#include "support/TestFiles.h"
#include "words/CategoryLayout.h"
#include "words/WordTablesFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>

namespace L = CategoryLayout;

namespace {

// It holds spaces and double quotes. The unzip test passes it as one process argument, and the
// refusal tests check that no error text ever contains it.
const QString Password = QStringLiteral("archive pass \"word\"");
// Two distinct dates, so the new date of a rewritten point can be told apart from the date it was
// made with.
const QDate Day1(2024, 3, 21);
const QDate Day2(2024, 4, 2);

// A learner's data folder: two category tables, the Find notepad (a plain table), the
// timekeeping table and a file that is no table.
struct RestoreFixture : WordTablesFixture
{
    // The password and the English–Spanish pair are set before any point is made. The marker tests
    // build their archives for that same pair.
    RestoreFixture()
    {
        session.archivePassword = Password;
        session.primaryLanguage = QStringLiteral("English");
        session.learningLanguage = QStringLiteral("Spanish");
        // Five and three numbered records give the tests records to bank after a point, so they
        // can see a restore undo the change.
        food = makeNumberedTable(QStringLiteral("food.dbf"), CategoryTable::Layout::Category, 5);
        verbs = makeNumberedTable(QStringLiteral("verbs.dbf"), CategoryTable::Layout::Category, 3);
        makeTable(QStringLiteral("np.dbf"), L::notepadTable(), 1);
        // tk.dbf has a single numeric field of width 8 and two records. Points leave it out, so a
        // restore must keep its current bytes.
        tk = makeTable(QStringLiteral("tk.dbf"), { { QStringLiteral("Secs"), 'N', 8 } }, 2);
        // notes.txt is not a table, so no point may pack it and no restore may touch it.
        TestFiles::write(data(QStringLiteral("notes.txt")), "not a table");
    }

    // Gives the path of a file directly inside the data folder.
    QString data(const QString &name) const { return session.userDataFolder + '/' + name; }
    // With no name this returns the backups folder itself with no trailing slash. backups("1.gsb")
    // gives <data>/backups/1.gsb.
    QString backups(const QString &name = QString()) const
    {
        return session.userDataFolder + QStringLiteral("/backups") + (name.isEmpty() ? "" : "/")
            + name;
    }
    // The bytes of every file in the data folder (not the backups), by name.
    QMap<QString, QByteArray> snapshot() const
    {
        // QDir::Files without Hidden skips the backups folder and hidden files, so the map holds
        // only the visible files of the data folder. Comparing two snapshots shows any table that
        // a call changed, added or removed.
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(session.userDataFolder).entryList(QDir::Files))
            files[name] = TestFiles::read(data(name));
        return files;
    }
    QStringList backupFiles() const
    {
        // Hidden entries and folders are listed too, so a staging file or folder left by a failed
        // call shows up. Sorting by name lets the result be compared with a fixed QStringList.
        return QDir(backups()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                         QDir::Name);
    }
    void bank(const QString &path, int record)
    {
        // Opens the table with the installation's key, marks one record banked and closes it. This
        // makes a change after a point that a restore should undo.
        dbf::Table table(path, dbf::OpenMode::ReadWrite, session.databaseKey);
        table.go(record);
        table.field(L::Banked).assign(L::Yes);
        table.close();
    }

    // Members are built before the constructor body runs, so this one is made from the session
    // before its password and language pair are set.
    RestorePoints points { session };
    // These are the full paths returned by the table makers, used by tests that change a table or
    // read it back.
    QString food;
    QString verbs;
    QString tk;
};

QStringList entries(const QString &archive, const QString &password)
{
    // Uses EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions
    // returning void. If the open fails, the names read are still returned and compared.
    ZipArchive zip;
    EXPECT_TRUE(zip.openForReading(archive, password)) << zip.errorString().toStdString();
    QStringList names = zip.entryNames();
    // Sorting lets the result be compared with a fixed alphabetical list, whatever order the
    // entries have inside the archive.
    names.sort();
    return names;
}

// Writes an archive exactly as given (names, order, password, a Unix link entry), which the
// program's own writer would refuse to make.
struct RawEntry
{
    QString name;
    QByteArray data;
    bool link = false;
};
void writeRawArchive(const QString &path, const QList<RawEntry> &list, const QString &password)
{
    int code = 0;
    // ZIP_TRUNCATE replaces any archive already at the path, so a test case can rewrite 1.gsb in
    // place.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    // zip_source_buffer with freep 0 does not take over the bytes, and libzip reads them at
    // zip_close. kept therefore holds a reference to each entry's data until then.
    QList<QByteArray> kept;
    const QByteArray pass = password.toUtf8();
    for (const RawEntry &entry : list) {
        kept.append(entry.data);
        zip_source_t *source
            = zip_source_buffer(zip, kept.last().constData(), zip_uint64_t(kept.last().size()), 0);
        // A name ending in '/' becomes a folder entry, which carries no data.
        const zip_int64_t index = entry.name.endsWith('/')
            ? zip_dir_add(zip, entry.name.toUtf8().constData(), ZIP_FL_ENC_UTF_8)
            : zip_file_add(zip, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << zip_strerror(zip);
        // A folder entry has no use for its buffer source, so the source is freed here. A file's
        // source belongs to the archive once zip_file_add succeeds. Files are encrypted, with the
        // traditional zip scheme, only when a password is given.
        if (entry.name.endsWith('/'))
            zip_source_free(source);
        else if (!pass.isEmpty())
            zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, pass.constData());
        // The high 16 bits of the external attributes hold a Unix mode. 0120777 is the
        // symbolic-link type with all permissions, so the entry's data, a file name, reads as a
        // link target.
        if (entry.link)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             (0120777u) << 16);
    }
    // The archive reaches the disk only at this close; if the close fails, the file was not
    // written.
    ASSERT_EQ(zip_close(zip), 0);
}

} // namespace

TEST(RestorePoints, CreatePacksEveryTableButTimekeepingAndListsThePoint)
{
    RestoreFixture f;
    // Records every (done, total) report, so the test can check that progress starts at zero, ends
    // complete and never goes backwards.
    QList<std::pair<int, int>> progress;
    const RestorePoints::Outcome made
        = f.points.create(QStringLiteral("  Week one  "), Day1, [&](int done, int total) {
              progress.append({ done, total });
          });
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_EQ(made.fileName, "1.gsb");

    // Progress runs from nothing to everything, copying five tables and writing them.
    ASSERT_GE(progress.size(), 6);
    // The total of 10 is five tables (food, verbs, np, rem, lsts), each counted once when copied
    // and once when written.
    EXPECT_EQ(progress.first(), std::make_pair(0, 10));
    EXPECT_EQ(progress.last(), std::make_pair(10, 10));
    for (int i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i].first, progress[i - 1].first);

    // rem.dbf and lsts.dbf are made first, so every point holds them.
    EXPECT_TRUE(QFileInfo::exists(f.data("rem.dbf")));
    EXPECT_TRUE(QFileInfo::exists(f.data("lsts.dbf")));
    EXPECT_EQ(entries(f.backups("1.gsb"), Password),
              QStringList({ "food.dbf", "lsts.dbf", "np.dbf", "rem.dbf", "restore-point.ini",
                            "verbs.dbf" }));
    // Nothing staged is left behind.
    EXPECT_EQ(f.backupFiles(), QStringList({ "1.gsb", "bks.dbf" }));

    // The index holds one record per point, and each record gives back the name, the date text and
    // the archive file name.
    const QList<RestorePoints::Point> listed = f.points.list();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].record, 1);
    EXPECT_EQ(listed[0].name, "Week one");
    EXPECT_EQ(listed[0].date, RestorePoints::dateText(Day1));
    EXPECT_EQ(listed[0].fileName, "1.gsb");

    // The index is encrypted with the installation's key.
    EXPECT_TRUE(dbf::Table(f.points.indexPath(), dbf::OpenMode::ReadOnly, f.session.databaseKey)
                    .isEncrypted());
    // Opening the index with any other key throws dbf::Error, so only the installation's key can
    // read it.
    EXPECT_THROW(dbf::Table(f.points.indexPath(), dbf::OpenMode::ReadOnly,
                            dbf::DatabaseKey::fromText(QStringLiteral("another key"))),
                 dbf::Error);
}

TEST(RestorePoints, ArchiveOpensWithUnzipAndTheArchivePasswordOnly)
{
    // Skipped when no unzip program is found on the path, because this check runs the real tool.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    RestoreFixture f;
    ASSERT_TRUE(f.points.create(QStringLiteral("p"), Day1).ok);
    // unzip -t tests every entry without extracting anything. Exit code 0 means every entry read
    // back correctly with the given password.
    const auto unzipTest = [&](const QString &password) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"),
                    { QStringLiteral("-t"), QStringLiteral("-P"), password, f.backups("1.gsb") });
        unzip.waitForFinished();
        return unzip.exitCode();
    };
    EXPECT_EQ(unzipTest(Password), 0);
    // Any other password must fail, which shows the archive is really encrypted with this one.
    EXPECT_NE(unzipTest(QStringLiteral("wrong")), 0);
}

TEST(RestorePoints, NextArchiveTakesTheSmallestFreeNumber)
{
    RestoreFixture f;
    // 1.gsb and 3.gsb exist beforehand, so the next name fills the gap at 2. Once 2.gsb is made,
    // the smallest free number is 4.
    QDir().mkpath(f.backups());
    TestFiles::write(f.backups("1.gsb"), "x");
    TestFiles::write(f.backups("3.gsb"), "x");
    EXPECT_EQ(f.points.nextArchiveName(), "2.gsb");
    const RestorePoints::Outcome made = f.points.create(QStringLiteral("second"), Day1);
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_EQ(made.fileName, "2.gsb");
    // The placeholder archives on either side keep their bytes, so create writes only its own
    // file.
    EXPECT_EQ(TestFiles::read(f.backups("1.gsb")), "x");
    EXPECT_EQ(TestFiles::read(f.backups("3.gsb")), "x");
    EXPECT_EQ(f.points.nextArchiveName(), "4.gsb");
}

TEST(RestorePoints, SameNameIsFoundExactlyAndOverwriteRewritesFileAndDate)
{
    RestoreFixture f;
    ASSERT_TRUE(f.points.create(QStringLiteral("Week"), Day1).ok);
    ASSERT_TRUE(f.points.create(QStringLiteral("Other"), Day1).ok);

    EXPECT_FALSE(f.points.find(QStringLiteral("week")).has_value()); // case counts
    // Spaces around the name are trimmed before comparing, just as they were when the point was
    // made.
    const std::optional<RestorePoints::Point> same = f.points.find(QStringLiteral(" Week "));
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->fileName, "1.gsb");

    // A change made after the point, so the rewritten archive must differ from the first one.
    f.bank(f.food, 2);
    const QByteArray before = TestFiles::read(f.backups("1.gsb"));
    // Overwrite takes the record number found above and packs the tables again into that record's
    // archive.
    const RestorePoints::Outcome made = f.points.overwrite(same->record, Day2);
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_NE(TestFiles::read(f.backups("1.gsb")), before);

    const QList<RestorePoints::Point> listed = f.points.list();
    ASSERT_EQ(listed.size(), 2); // no record added
    // Record 1 now carries Day2 while record 2 keeps Day1, so only the overwritten record's date
    // changes.
    EXPECT_EQ(listed[0].date, RestorePoints::dateText(Day2));
    EXPECT_EQ(listed[1].date, RestorePoints::dateText(Day1));
    EXPECT_EQ(f.backupFiles(), QStringList({ "1.gsb", "2.gsb", "bks.dbf" }));

    // The rewritten archive holds the banked word.
    f.bank(f.food, 4);
    // Record 4 was banked only after the overwrite, so the restore must clear it while keeping
    // record 2 banked.
    ASSERT_TRUE(f.points.restore(same->record).ok);
    EXPECT_EQ(f.text(f.food, 2, L::Banked), L::Yes);
    EXPECT_EQ(f.text(f.food, 4, L::Banked), L::No);
}

TEST(RestorePoints, RestoreReturnsTablesAndLeavesTimekeepingAndNewerTables)
{
    RestoreFixture f;
    // The snapshot is taken right after the point is made, so it includes the rem.dbf and lsts.dbf
    // that create adds.
    const QMap<QString, QByteArray> atPoint = [&] {
        EXPECT_TRUE(f.points.create(QStringLiteral("start"), Day1).ok);
        return f.snapshot();
    }();

    f.bank(f.food, 1);
    f.bank(f.verbs, 3);
    // np.dbf is deleted, custom1.dbf is added and tk.dbf is remade with seven records. The restore
    // must bring np.dbf back, leave custom1.dbf in place and keep tk.dbf as it is now.
    QFile::remove(f.data("np.dbf"));
    const QString newer
        = f.makeNumberedTable(QStringLiteral("custom1.dbf"), CategoryTable::Layout::Category, 2);
    f.makeTable(QStringLiteral("tk.dbf"), { { QStringLiteral("Secs"), 'N', 8 } }, 7);
    const QByteArray tkNow = TestFiles::read(f.tk);

    const RestorePoints::Outcome restored = f.points.restore(1);
    ASSERT_TRUE(restored.ok) << restored.error.toStdString();

    QMap<QString, QByteArray> now = f.snapshot();
    // take removes tk.dbf from the map while comparing it, which leaves only the files the point
    // covers plus custom1.dbf.
    EXPECT_EQ(now.take(QStringLiteral("tk.dbf")), tkNow);
    EXPECT_TRUE(now.contains(QStringLiteral("custom1.dbf")));
    now.remove(QStringLiteral("custom1.dbf"));
    // The expected folder is the folder as it was at the point, minus tk.dbf, whose bytes from
    // then have since been replaced.
    QMap<QString, QByteArray> expected = atPoint;
    expected.remove(QStringLiteral("tk.dbf"));
    EXPECT_EQ(now, expected);
    EXPECT_EQ(f.text(f.food, 1, L::Banked), L::Yes); // record 1 was banked at the point
    EXPECT_EQ(f.text(f.verbs, 3, L::Banked), L::Yes);
    EXPECT_EQ(f.text(f.verbs, 2, L::Banked), L::No);
    // The restore leaves no staging file in the backups folder.
    EXPECT_EQ(f.backupFiles(), QStringList({ "1.gsb", "bks.dbf" }));
}

TEST(RestorePoints, RestoreMatchesTablesWithoutRegardToCase)
{
    RestoreFixture f;
    ASSERT_TRUE(f.points.create(QStringLiteral("start"), Day1).ok);
    const QByteArray foodAtPoint = TestFiles::read(f.food);
    f.bank(f.food, 2);
    // The table is renamed so that only the case of its name differs. The restore must write into
    // Food.dbf and not add a second file called food.dbf.
    ASSERT_TRUE(QFile::rename(f.food, f.data("Food.dbf")));
    ASSERT_TRUE(f.points.restore(1).ok);
    EXPECT_EQ(TestFiles::read(f.data("Food.dbf")), foodAtPoint);
    EXPECT_FALSE(QFileInfo::exists(f.food));
}

TEST(RestorePoints, BadArchivesAreRefusedWithNothingWritten)
{
    RestoreFixture f;
    ASSERT_TRUE(f.points.create(QStringLiteral("good"), Day1).ok);
    // good holds the real archive, and the truncated and damaged cases are cut from it.
    const QByteArray good = TestFiles::read(f.backups("1.gsb"));
    const QByteArray foodBytes = TestFiles::read(f.food);
    // A table made with another installation's key. It is created in the test folder outside the
    // data folder, so snapshots never see it.
    const QByteArray otherKeyTable = [&] {
        const QString path = f.dir.file(QStringLiteral("other.dbf"));
        dbf::Table::create(path, L::categoryTable(),
                           dbf::DatabaseKey::fromText(QStringLiteral("another installation")))
            .close();
        return TestFiles::read(path);
    }();
    // Banking after the point makes the current food.dbf differ from the archived copy. Any table
    // that a refused restore still wrote would then show in the snapshot.
    f.bank(f.food, 5);
    const QMap<QString, QByteArray> before = f.snapshot();

    struct Case
    {
        const char *what;
        std::function<void(const QString &path)> write;
    };
    // raw turns a list of entries into a writer of exactly that archive. It uses the archive
    // password unless another is given.
    const auto raw = [](QList<RawEntry> list, QString password = Password) {
        return [list, password](const QString &path) { writeRawArchive(path, list, password); };
    };
    // The cases run from no file at all and bytes that are not a zip, to well-formed archives
    // whose entries leave the folder, sit inside folders, are links, are not tables, belong to
    // another key, or name one table twice when case is ignored.
    const QList<Case> cases {
        { "missing file", [](const QString &path) { QFile::remove(path); } },
        { "empty file", [](const QString &path) { TestFiles::write(path, QByteArray()); } },
        { "not an archive",
          [](const QString &path) { TestFiles::write(path, "PK\3\4 nonsense"); } },
        { "truncated",
          [&](const QString &path) { TestFiles::write(path, good.left(good.size() / 2)); } },
        { "damaged data",
          [&](const QString &path) {
              // Bytes 200 to 599 are flipped by XOR with 0x5A. This corrupts the archive's
              // contents while the first 200 bytes stay intact.
              QByteArray bytes = good;
              for (int i = 200; i < 600 && i < bytes.size(); ++i)
                  bytes[i] = char(bytes[i] ^ 0x5A);
              TestFiles::write(path, bytes);
          } },
        { "wrong password",
          raw({ { "food.dbf", foodBytes } }, QStringLiteral("not the password")) },
        { "foreign archive", raw({ { "readme.txt", "hello" } }) },
        { "parent folder", raw({ { "food.dbf", foodBytes }, { "../evil.dbf", foodBytes } }) },
        { "absolute name", raw({ { "food.dbf", foodBytes }, { "/tmp/evil.dbf", foodBytes } }) },
        { "folder entry", raw({ { "food.dbf", foodBytes }, { "sub/", "" } }) },
        { "table in a folder", raw({ { "food.dbf", foodBytes }, { "sub/verbs.dbf", foodBytes } }) },
        { "link", raw({ { "food.dbf", foodBytes }, { "verbs.dbf", "food.dbf", true } }) },
        { "table of another key",
          raw({ { "food.dbf", foodBytes }, { "verbs.dbf", otherKeyTable } }) },
        { "not a table", raw({ { "food.dbf", foodBytes }, { "verbs.dbf", "just text" } }) },
        { "same table twice", raw({ { "food.dbf", foodBytes }, { "FOOD.dbf", foodBytes } }) },
    };
    // Each case overwrites 1.gsb in turn, so record 1 in the index still points at the bad
    // archive.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.write(f.backups("1.gsb"));
        const RestorePoints::Outcome restored = f.points.restore(1);
        EXPECT_FALSE(restored.ok);
        EXPECT_FALSE(restored.error.isEmpty());
        // The error text may name files, but it must never carry the password.
        EXPECT_FALSE(restored.error.contains(Password));
        EXPECT_FALSE(restored.tablesChanged);
        EXPECT_EQ(f.snapshot(), before);
        EXPECT_EQ(f.backupFiles().filter(QStringLiteral("restore")), QStringList());
        // Neither escaping name may have become a real file at the places it points to.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil.dbf")));
        EXPECT_FALSE(QFileInfo::exists(f.dir.file(QStringLiteral("data/evil.dbf"))));
    }
}

TEST(RestorePoints, RestoreThatCannotReplaceATableRollsBack)
{
    RestoreFixture f;
    const QByteArray foodBytes = TestFiles::read(f.food);
    const QByteArray verbsBytes = TestFiles::read(f.verbs);
    ASSERT_TRUE(f.points.create(QStringLiteral("p"), Day1).ok);
    // The archive's second table meets a folder of its name, which nothing can replace.
    writeRawArchive(f.backups("1.gsb"),
                    { { "food.dbf", verbsBytes }, { "blocked.dbf", verbsBytes } }, Password);
    // The archive puts food.dbf first, holding verbs' bytes, then blocked.dbf. If food.dbf were
    // written before blocked.dbf failed, the snapshot would show it.
    QDir().mkpath(f.data("blocked.dbf"));
    // The snapshot lists files only, so the blocked folder is checked on its own below.
    const QMap<QString, QByteArray> before = f.snapshot();

    const RestorePoints::Outcome restored = f.points.restore(1);
    EXPECT_FALSE(restored.ok);
    // The error must name the table that could not be replaced.
    EXPECT_TRUE(restored.error.contains(QStringLiteral("blocked.dbf")))
        << restored.error.toStdString();
    EXPECT_FALSE(restored.tablesChanged);
    EXPECT_EQ(f.snapshot(), before);
    EXPECT_EQ(TestFiles::read(f.food), foodBytes);
    EXPECT_TRUE(QFileInfo(f.data("blocked.dbf")).isDir());
    EXPECT_EQ(f.backupFiles(), QStringList({ "1.gsb", "bks.dbf" }));
}

TEST(RestorePoints, FailingCopyLosesNothing)
{
    RestoreFixture f;
    ASSERT_TRUE(f.points.create(QStringLiteral("kept"), Day1).ok);
    const QByteArray archive = TestFiles::read(f.backups("1.gsb"));
    const QByteArray index = TestFiles::read(f.points.indexPath());

    // A table that cannot be read, even by root (a write-only kernel attribute): the copy step
    // fails for create and for overwrite.
    ASSERT_TRUE(QFile::link(QStringLiteral("/sys/bus/cpu/uevent"), f.data("broken.dbf")));
    // broken.dbf is a symbolic link to a write-only kernel file. If it opens anyway, the system
    // gives no way to make a failing copy, so the test is skipped.
    if (QFile probe(f.data("broken.dbf")); probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no unreadable file on this system";

    // Making a new point must fail and name the unreadable table. The overwrite of record 1 below
    // must fail as well.
    const RestorePoints::Outcome created = f.points.create(QStringLiteral("new"), Day2);
    EXPECT_FALSE(created.ok);
    EXPECT_TRUE(created.error.contains(QStringLiteral("broken.dbf")))
        << created.error.toStdString();

    const RestorePoints::Outcome overwritten = f.points.overwrite(1, Day2);
    EXPECT_FALSE(overwritten.ok);

    // The archive of record 1 keeps its bytes, so overwrite does not write over it before its copy
    // has succeeded.
    EXPECT_EQ(TestFiles::read(f.backups("1.gsb")), archive);
    EXPECT_EQ(TestFiles::read(f.points.indexPath()), index); // not dated, no record
    EXPECT_EQ(f.backupFiles(), QStringList({ "1.gsb", "bks.dbf" }));
}

TEST(RestorePoints, DeleteRemovesRecordAndArchive)
{
    RestoreFixture f;
    for (const char *name : { "one", "two", "three" })
        ASSERT_TRUE(f.points.create(QString::fromLatin1(name), Day1).ok);
    // Deleting record 2 removes point "two" together with its archive, 2.gsb.
    ASSERT_TRUE(f.points.remove(2).ok);

    const QList<RestorePoints::Point> listed = f.points.list();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].name, "one");
    EXPECT_EQ(listed[1].name, "three");
    EXPECT_EQ(listed[1].record, 2); // packed
    // The index file's own record count drops to 2, not just the listing.
    EXPECT_EQ(dbf::Table(f.points.indexPath(), dbf::OpenMode::ReadOnly, f.session.databaseKey)
                  .recordCount(),
              2);
    EXPECT_EQ(f.backupFiles(), QStringList({ "1.gsb", "3.gsb", "bks.dbf" }));
    // The freed number is used again.
    EXPECT_EQ(f.points.create(QStringLiteral("four"), Day1).fileName, "2.gsb");
}

TEST(RestorePoints, FileNamesFromTheIndexNeverLeaveTheBackupsFolder)
{
    RestoreFixture f;
    ASSERT_TRUE(f.points.create(QStringLiteral("p"), Day1).ok);
    // A file in the data folder, outside the backups folder, that must keep its bytes.
    const QString outside = f.data("outside.gsb");
    TestFiles::write(outside, "keep me");
    {
        // The braces close the table before RestorePoints reads the index again.
        dbf::Table table(f.points.indexPath(), dbf::OpenMode::ReadWrite, f.session.databaseKey);
        table.go(1);
        // Record 1's archive name is changed so that it climbs out of the backups folder.
        table.field(RestorePoints::FileName).assign(QStringLiteral("../o.gsb"));
    }
    // Restore and overwrite refuse the name. Remove drops the record without touching anything
    // outside, and 1.gsb stays because no record names it any more.
    EXPECT_FALSE(f.points.restore(1).ok);
    EXPECT_FALSE(f.points.overwrite(1, Day2).ok);
    EXPECT_TRUE(f.points.remove(1).ok);
    EXPECT_EQ(TestFiles::read(outside), "keep me");
    EXPECT_TRUE(QFileInfo::exists(f.backups("1.gsb")));
}

TEST(RestorePoints, NamesAreStoredAsTypedWithinTheField)
{
    struct Case
    {
        QString typed;
        QString stored;
    };
    const QString latin70 = QString(70, QLatin1Char('a'));
    const QString accented = QString(40, QChar(0xE9)); // 2 bytes each
    const QString chinese = QString(30, QChar(0x5B57)); // 3 bytes each
    QString emoji;
    // Twenty emoji of four UTF-8 bytes each. left(32) counts UTF-16 units, so the stored text is
    // 16 whole emoji, 64 bytes, and never half a surrogate pair.
    for (int i = 0; i < 20; ++i)
        emoji += QString::fromUcs4(U"\U0001F600"); // 4 bytes, two UTF-16 units
    // The expected cuts agree with a 65-byte field filled whole characters at a time. For example,
    // 40 é take 80 bytes; 32 of them take 64, and a 33rd would make 66. Likewise 21 Chinese
    // characters take 63 bytes and a 22nd would make 66.
    const QList<Case> cases {
        { QStringLiteral("Before \"exam\" <1/2> 100% & más"),
          QStringLiteral("Before \"exam\" <1/2> 100% & más") },
        { latin70, latin70.left(65) },
        { accented, accented.left(32) },
        { chinese, chinese.left(21) },
        { emoji, emoji.left(32) },
    };
    RestoreFixture f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // fitName gives the stored text without making a point. The point made next must then list
        // the same text.
        EXPECT_EQ(RestorePoints::fitName(c.typed), c.stored);
        const RestorePoints::Outcome made = f.points.create(c.typed, Day1);
        ASSERT_TRUE(made.ok) << made.error.toStdString();
        EXPECT_TRUE(made.fileName.endsWith(QStringLiteral(".gsb")));
        EXPECT_EQ(f.points.list().last().name, c.stored);
        // The name typed again, even beyond the field, finds the stored point.
        ASSERT_TRUE(f.points.find(c.typed).has_value());
        EXPECT_EQ(f.points.find(c.typed)->fileName, made.fileName);
    }
}

namespace {

// The marker of a point of the English–Spanish pair, as the program writes it.
RawEntry marker(const char *learning = "Spanish")
{
    // The marker's entry name and text come from RestorePoints itself, so these archives match
    // what create writes. Passing another learning language gives the marker of a different pair.
    return { QString::fromLatin1(RestorePoints::MarkerEntry),
             RestorePoints::markerText(QStringLiteral("English"), QString::fromLatin1(learning)) };
}

// An entry that unpacks to `size` bytes: `head`, then zeros. Written through a source that makes
// the bytes as libzip asks for them, so no test holds them in memory.
struct Zeros
{
    // Bytes placed at the start of the entry.
    QByteArray head;
    // The true unpacked length that the source produces.
    zip_uint64_t size = 0;
    // The read position. It is reset on each open so that libzip can read the entry again from the
    // start.
    zip_uint64_t at = 0;
};

// The libzip source callback. Any command not handled below fails with -1.
zip_int64_t zerosSource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *z = static_cast<Zeros *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        z->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // n is what is left, capped at the request. With at at 0, 100 bytes asked and a 32-byte
        // head, bytes 0–31 are the head and 32–99 are zeros. Once at reaches size, n is 0, which
        // ends the data.
        const zip_uint64_t n = std::min(length, z->size - z->at);
        auto *out = static_cast<char *>(data);
        std::memset(out, 0, n);
        if (z->at < zip_uint64_t(z->head.size()))
            std::memcpy(out, z->head.constData() + z->at,
                        std::min(n, zip_uint64_t(z->head.size()) - z->at));
        z->at += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_ERROR: {
        // libzip asks for two ints here, its own error code and a system error. Zeroing both and
        // returning their byte count reports no error.
        auto *codes = static_cast<int *>(data);
        codes[0] = codes[1] = 0;
        return 2 * sizeof(int);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        // Only the size is marked valid, and it is the entry's true length before any patch is
        // applied.
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE;
        st->size = z->size;
        return sizeof(zip_stat_t);
    }
    // There is nothing to free, because the Zeros object lives on the caller's stack.
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Lists the commands handled above; the -1 ends the list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        return -1;
    }
}

// A marked point whose food.dbf unpacks to `size` bytes beginning with `head` (no password: the
// reader opens an entry without protection too). With `lie` the archive states 1,000 bytes as
// the entry's unpacked size.
void writeBomb(const QString &path, const QByteArray &head, zip_uint64_t size, bool lie)
{
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    // The marker comes first and, like the bomb, is not encrypted. The archive therefore reads as
    // this pair's point, and a refusal can come only from the size of food.dbf.
    const RawEntry mark = marker();
    zip_source_t *markSource
        = zip_source_buffer(zip, mark.data.constData(), zip_uint64_t(mark.data.size()), 0);
    ASSERT_GE(zip_file_add(zip, mark.name.toUtf8().constData(), markSource, 0), 0);
    // zeros lives on this stack frame, and libzip pulls from it only during zip_close, so the
    // archive is closed before the function returns.
    Zeros zeros { head, size, 0 };
    zip_source_t *source = zip_source_function(zip, zerosSource, &zeros);
    const zip_int64_t index = zip_file_add(zip, "food.dbf", source, 0);
    ASSERT_GE(index, 0);
    // Deflate at level 1 shrinks long runs of zeros to a small fraction. The file on disk stays
    // small while the entry unpacks to many megabytes.
    zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    ASSERT_EQ(zip_close(zip), 0);
    // Without lie, the stated size stays the true one.
    if (!lie)
        return;
    // The unpacked size of food.dbf in its local header and in the central directory.
    QByteArray bytes = TestFiles::read(path);
    const auto patch = [&](qsizetype at) {
        // The bytes 0xE8, 0x03, 0, 0 are 1,000 as a little-endian 32-bit number, which is the
        // width of a size field in the zip format.
        const char stated[4] = { char(0xE8), char(0x03), 0, 0 };
        std::memcpy(bytes.data() + at, stated, 4);
    };
    // The search starts past offset 0, where the marker's local header sits, so it finds the
    // second local header, the one for food.dbf.
    const qsizetype local = bytes.indexOf(QByteArray("PK\3\4"), 10);
    ASSERT_GT(local, 0);
    // In the zip format the uncompressed size lies 22 bytes into a local header and 24 bytes into
    // a central directory header, and the latter's file name begins at byte 46.
    patch(local + 22);
    qsizetype central = 0;
    // Every central directory header is scanned and only food.dbf's is patched, so the marker
    // keeps its true size.
    while ((central = bytes.indexOf(QByteArray("PK\1\2"), central + 1)) > 0)
        if (bytes.mid(central + 46, 8) == "food.dbf")
            patch(central + 24);
    TestFiles::write(path, bytes);
}

// A dBASE header of the category table's layout that claims `records` records.
QByteArray headerClaiming(quint32 records)
{
    // Bytes 4 to 7 of a dBASE header hold the record count, least significant byte first, so 5 is
    // written as 05 00 00 00.
    QByteArray header = dbf::DbfHeader::forFields(QString(), L::categoryTable()).toBytes();
    for (int i = 0; i < 4; ++i)
        header[4 + i] = char((records >> (8 * i)) & 0xFF);
    return header;
}

} // namespace

// A point is restored only when it is this pair's: one that names another pair, one without a
// marker whose stock words are another language's, a table laid out otherwise than the one it
// replaces; each is refused, naming why, and nothing changes.
TEST(RestorePoints, APointOfAnotherPairOrLayoutIsRefusedNamingWhy)
{
    RestoreFixture f;
    ASSERT_TRUE(f.points.create(QStringLiteral("good"), Day1).ok);
    const QByteArray foodBytes = TestFiles::read(f.food);
    // The same words in French: the same audio numbers, other translations.
    const QByteArray frenchFood = [&] {
        const QString path = f.makeTable(
            QStringLiteral("french.dbf"), L::categoryTable(), 5, [](dbf::Table &t, int n) {
                t.field(L::AudioNo).assignNumber(100 + n);
                t.field(L::Secondary).assign(QStringLiteral("le mot %1").arg(n));
            });
        const QByteArray bytes = TestFiles::read(path);
        QFile::remove(path);
        return bytes;
    }();
    const QByteArray fourFields = [&] {
        const QString path = f.makeTable(
            QStringLiteral("four.dbf"),
            { { "a", 'C', 10 }, { "b", 'C', 10 }, { "c", 'C', 10 }, { "d", 'C', 10 } }, 2);
        const QByteArray bytes = TestFiles::read(path);
        QFile::remove(path);
        return bytes;
    }();
    // A change after the point, so any table that a refused restore wrote would show up.
    f.bank(f.food, 5);
    const QMap<QString, QByteArray> before = f.snapshot();

    struct Case
    {
        const char *what;
        QList<RawEntry> entries;
        const char *named; // a text the refusal must hold
    };
    // Each case gives the text its refusal must contain: another pair's marker, a marker that
    // cannot be read, no marker with either foreign words or nothing to judge by, a layout
    // mismatch, or a table the pair does not have.
    const QList<Case> cases = {
        { "marked as another pair",
          { marker("French"), { "food.dbf", foodBytes } },
          "English–French" },
        { "an unreadable marker",
          { { "restore-point.ini", "Primary=English" }, { "food.dbf", foodBytes } },
          "which language pair" },
        { "no marker, another language's words",
          { { "food.dbf", frenchFood } },
          "does not say which language pair" },
        { "no marker, no stock words to tell",
          { { "np.dbf", TestFiles::read(f.data("np.dbf")) } },
          "does not say which language pair" },
        { "a table of four fields",
          { marker(), { "food.dbf", fourFields } },
          "not laid out as the table it would replace" },
        { "a table the pair has none of",
          { marker(), { "other.dbf", fourFields } },
          "no table of this language pair" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Record 1 keeps pointing at 1.gsb, which is rewritten for each case with the archive
        // password.
        writeRawArchive(f.backups("1.gsb"), c.entries, Password);
        const RestorePoints::Outcome restored = f.points.restore(1);
        EXPECT_FALSE(restored.ok);
        EXPECT_TRUE(restored.error.contains(QString::fromUtf8(c.named)))
            << restored.error.toStdString();
        EXPECT_FALSE(restored.tablesChanged);
        EXPECT_EQ(f.snapshot(), before);
    }

    // A point made before points were marked is taken when its stock words are this pair's.
    writeRawArchive(f.backups("1.gsb"), { { "food.dbf", foodBytes } }, Password);
    // Without a marker, the words in food.dbf are this pair's own, so the restore goes through and
    // writes those bytes back over the banked record.
    const RestorePoints::Outcome old = f.points.restore(1);
    EXPECT_TRUE(old.ok) << old.error.toStdString();
    EXPECT_EQ(TestFiles::read(f.food), foodBytes);
}

// Entries that unpack to far more than a table can be: refused as the bytes come, whatever the
// archive states, and nothing is left of them.
TEST(RestorePoints, ABombIsRefusedWhileItUnpacks)
{
    RestoreFixture f;
    ASSERT_TRUE(f.points.create(QStringLiteral("good"), Day1).ok);
    const QMap<QString, QByteArray> before = f.snapshot();
    // beyond is the limit plus 16 MiB (16 << 20 = 16,777,216 bytes).
    const zip_uint64_t beyond = zip_uint64_t(RestorePoints::maxTableBytes()) + (16 << 20);
    struct Case
    {
        const char *what;
        QByteArray head;
        zip_uint64_t size;
        bool lie;
    };
    // The cases are: plain zeros; a header claiming 5 records with the archive stating 1,000
    // bytes; a header claiming 4,000,000,000 records; and a header claiming 50,000 records, the
    // limit's own count, on an entry that runs 16 MiB past the limit while stating 1,000 bytes.
    const Case cases[] = {
        { "zeros", QByteArray(), 64 << 20, false },
        { "a header claiming a few records", headerClaiming(5), 64 << 20, true },
        { "a header claiming more records than a table holds", headerClaiming(4000000000u),
          64 << 20, false },
        { "a header within the limit, the archive stating 1,000 bytes", headerClaiming(50000),
          beyond, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // writeBomb replaces the archive of record 1, so the restore reads the bomb.
        writeBomb(f.backups("1.gsb"), c.head, c.size, c.lie);
        const RestorePoints::Outcome restored = f.points.restore(1);
        EXPECT_FALSE(restored.ok);
        EXPECT_TRUE(restored.error.contains(QStringLiteral("food.dbf")))
            << restored.error.toStdString();
        EXPECT_EQ(f.snapshot(), before);
        // Hidden files are listed as well, so a half-unpacked file left behind as a hidden file
        // would fail this check.
        EXPECT_EQ(QDir(f.session.userDataFolder).entryList(QDir::Files | QDir::Hidden),
                  before.keys());
    }
}

// A table that a crash left half written, with its journal beside it: the point takes it as it was
// before that change, and a restore over it is not undone by the journal at the next open.
TEST(RestorePoints, AJournalBesideATableIsSettledBeforeAPointIsTakenOrRestored)
{
    RestoreFixture f;
    const QByteArray foodBefore = TestFiles::read(f.food);
    // Leaves the table as a crash in the middle of a write would. Fifty bytes starting 200 from
    // the end are overwritten with 'X', and a journal beside the table holds their previous bytes.
    const auto halfWrite = [&] {
        // Bytes of record 2 changed, their old bytes in a whole journal.
        QByteArray bytes = TestFiles::read(f.food);
        const qsizetype at = bytes.size() - 200;
        const QByteArray old = bytes.mid(at, 50);
        bytes.replace(at, 50, QByteArray(50, 'X'));
        TestFiles::write(f.food, bytes);
        TestFiles::write(dbf::RollbackJournal::pathFor(f.food),
                         dbf::RollbackJournal::encode(bytes.size(), { { at, old } }));
    };
    halfWrite();
    // create must apply the journal first. The table returns to its bytes from before the half
    // write, and the journal is removed.
    ASSERT_TRUE(f.points.create(QStringLiteral("p"), Day1).ok);
    EXPECT_EQ(TestFiles::read(f.food), foodBefore);
    EXPECT_FALSE(QFileInfo::exists(dbf::RollbackJournal::pathFor(f.food)));
    {
        // The archive holds the settled table, not the half-written one.
        ZipArchive zip;
        ASSERT_TRUE(zip.openForReading(f.backups("1.gsb"), Password));
        EXPECT_EQ(zip.read(QStringLiteral("food.dbf")), std::optional(foodBefore));
    }

    // In the second round record 2 is banked and then half-written, so the journal now holds bytes
    // from the banked table.
    f.bank(f.food, 2);
    const QByteArray banked = TestFiles::read(f.food);
    ASSERT_NE(banked, foodBefore);
    halfWrite();
    // The restore removes that journal. If it stayed, the next open would copy its old bytes,
    // taken from the banked table, over the restored one.
    ASSERT_TRUE(f.points.restore(1).ok);
    EXPECT_FALSE(QFileInfo::exists(dbf::RollbackJournal::pathFor(f.food)));
    EXPECT_EQ(f.text(f.food, 2, L::Banked), L::No) << "not restored as the point holds it";
    EXPECT_EQ(TestFiles::read(f.food), foodBefore);
}

// The limit follows from the largest table a learner can have.
TEST(RestorePoints, TheSizeLimitIsACategoryTableOfFiftyThousandWords)
{
    // Both the header length and the record length come from the category layout, so any change to
    // that layout moves the limit with it.
    const dbf::DbfHeader header = dbf::DbfHeader::forFields(QString(), L::categoryTable());
    EXPECT_EQ(RestorePoints::maxTableBytes(),
              header.headerLength + qint64(50000) * header.recordLength + 1);
}
