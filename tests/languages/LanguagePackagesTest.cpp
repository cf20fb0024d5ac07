// The package logic: unpacking a language package, the language list and the package sizes.
#include "languages/LanguagePackages.h"
#include "languages/PackageFixture.h"

#include "core/LanguageList.h"
#include "core/dbf/Table.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

namespace {

// The fixture writes its tables with a key made from the same default text, so each table read
// back here opens with this key.
const dbf::DatabaseKey Key = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());

// An installation root with its program folder <root>/English.
struct Install
{
    TempDir root;
    // The program folder is <root>/English. The unpacker takes it together with the root, and
    // stock audio lands under <root>/audio rather than inside the program folder.
    QString program() const { return root.file(QStringLiteral("English")); }
    // Each call builds a fresh unpacker that carries no state between attempts, so a second unpack
    // sees only what the first left on disk, such as the kept archive.
    PackageUnpacker unpacker() const { return PackageUnpacker(program(), root.path()); }
    QStringList lines;

    // Runs one unpack and appends each reported line to `lines` in order, so a test can read the
    // last message after a failure.
    PackageUnpacker::Result unpack(const QString &language, const QString &package)
    {
        PackageUnpacker unpacker = this->unpacker();
        unpacker.onLine = [this](const QString &line) { lines << line; };
        return unpacker.unpack(language, package);
    }
    // Files named like `name` anywhere below the root.
    QStringList find(const QString &name) const
    {
        QStringList found;
        // `name` is a wildcard filter over files in every subfolder, so "escaped.txt" is found at
        // any depth below the root.
        QDirIterator it(root.path(), { name }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }
};

} // namespace

TEST(PackageUnpackerTest, APackageFillsTheModuleTheAudioAndThePackageFolder)
{
    Install install;
    const QString package = install.root.file(QStringLiteral("download/Germaninstall.zip"));
    // writePackage creates only the archive file itself, so its folder has to exist first.
    QDir().mkpath(install.root.file(QStringLiteral("download")));
    writePackage(package, QStringLiteral("German"));

    // Starting at -1 makes a missing onAudioStart call show up in the check below.
    int maximum = -1;
    QList<int> steps;
    PackageUnpacker unpacker = install.unpacker();
    unpacker.onAudioStart = [&](int m) { maximum = m; };
    unpacker.onAudioProgress = [&](int index) { steps << index; };
    unpacker.onLine = [&](const QString &line) { install.lines << line; };
    ASSERT_EQ(unpacker.unpack(QStringLiteral("German"), package),
              PackageUnpacker::Result::Installed);

    // A successful unpack reports this single line and nothing else.
    EXPECT_EQ(install.lines, QStringList { "... Unpacking files" });
    const QString module = install.program() + QStringLiteral("/German/");
    EXPECT_EQ(TestFiles::read(module + "ads/adopt.txt"), QByteArray("module settings"));
    dbf::Table food(module + "db/food.dbf", dbf::OpenMode::ReadOnly, Key);
    // writeCategoryTables puts three records in each table, and food.dbf is one of them.
    EXPECT_EQ(food.recordCount(), 3);
    // Stock audio goes to <root>/audio/<language>/<archive name> and keeps the archive's case:
    // food.zip gives "food" and Verbs.zip gives "Verbs".
    EXPECT_EQ(TestFiles::read(install.root.file("audio/German/food/f2.mp3")),
              QByteArray("ID3 audio food"));
    EXPECT_TRUE(QFile::exists(install.root.file("audio/German/Verbs/f1.mp3")));
    // ads.zip holds module content, not audio, so no audio folder is made for it.
    EXPECT_FALSE(QFile::exists(install.root.file("audio/German/ads")));
    // Four archives in the unpacked folder: the maximum is one less, one step per archive.
    EXPECT_EQ(maximum, 3);
    EXPECT_EQ(steps, (QList<int> { 0, 1, 2, 3 }));
    // The language's archive is kept for a later install without download.
    EXPECT_TRUE(QFile::exists(unpacker.keptArchive(QStringLiteral("German"))));

    // Unpacking the kept archive alone installs again.
    QDir(module).removeRecursively();
    // An empty package path makes the unpacker fall back to the archive kept by the first run.
    EXPECT_EQ(install.unpack(QStringLiteral("German"), QString()),
              PackageUnpacker::Result::Installed);
    EXPECT_TRUE(QFile::exists(module + "db/food.dbf"));
}

TEST(PackageUnpackerTest, BrokenPackagesStopWithTheirMessage)
{
    using R = PackageUnpacker::Result;
    struct Case
    {
        const char *name;
        PackageOptions options;
        QByteArray replaceWith; // the package's bytes instead of a real package
        R result;
        const char *line;
        bool adminFiles; // ads unpacked
        bool wordFiles; // db unpacked
    };
    // Each case gives the result where unpacking stops, the last line it reports, and which of ads
    // and db were already unpacked. An escaping audio entry fails only after both of them.
    const Case cases[] = {
        { "no word files",
          { false, {} },
          {},
          R::WordFilesFailed,
          "Unable to unpack word files. Please contact Glossarion support",
          true,
          false },
        { "escaping entry in the package",
          { true, "package" },
          {},
          R::PackageDamaged,
          "Unable to unpack download",
          false,
          false },
        { "escaping entry in ads.zip",
          { true, "ads" },
          {},
          R::AdminFilesFailed,
          "Unable to unpack admin files. Please contact Glossarion support",
          false,
          false },
        { "escaping entry in an audio archive",
          { true, "audio" },
          {},
          R::PackageDamaged,
          "Unable to unpack download",
          true,
          true },
        { "a package cut short",
          {},
          QByteArray("cut"),
          R::PackageDamaged,
          "Unable to unpack download",
          false,
          false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Install install;
        const QString package = install.root.file(QStringLiteral("Germaninstall.zip"));
        writePackage(package, QStringLiteral("German"), c.options);
        // Only the case that sets replaceWith gets a cut package; its bytes merely flag that case
        // and are never written.
        if (!c.replaceWith.isEmpty()) {
            // A package cut short: the real one's first half.
            const QByteArray whole = TestFiles::read(package);
            // Keeps the first half of the real package, e.g. 1000 bytes become the first 500, so
            // the end of the zip, where its directory sits, is lost.
            TestFiles::write(package, whole.left(whole.size() / 2));
        }
        EXPECT_EQ(install.unpack(QStringLiteral("German"), package), c.result);
        // value() gives an empty string when no line was reported, so a silent failure fails this
        // comparison instead of indexing out of range.
        EXPECT_EQ(install.lines.value(install.lines.size() - 1), QString::fromLatin1(c.line));
        EXPECT_EQ(QFile::exists(install.program() + "/German/ads/adopt.txt"), c.adminFiles);
        EXPECT_EQ(QFile::exists(install.program() + "/German/db/food.dbf"), c.wordFiles);
        // No case may leave the escaping entry's file anywhere below the root; the paths found are
        // printed on failure.
        EXPECT_TRUE(install.find(QStringLiteral("escaped.txt")).isEmpty())
            << install.find(QStringLiteral("escaped.txt")).join(' ').toStdString();
        if (c.result == R::PackageDamaged) { // the next attempt downloads afresh
            EXPECT_FALSE(QFile::exists(install.unpacker().keptArchive(QStringLiteral("German"))));
        }
    }
}

TEST(PackageUnpackerTest, WithoutAPackageNothingIsUnpacked)
{
    Install install;
    // Neither an empty path with no kept archive nor a path to a missing file starts unpacking, so
    // no line is reported.
    EXPECT_EQ(install.unpack(QStringLiteral("German"), QString()),
              PackageUnpacker::Result::PackageMissing);
    EXPECT_EQ(install.unpack(QStringLiteral("German"), install.root.file("none.zip")),
              PackageUnpacker::Result::PackageMissing);
    EXPECT_TRUE(install.lines.isEmpty());
}

TEST(LanguageRecordsTest, UnpackingAndInstallingMarkTheLanguagesRecord)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("adla.dbf"));
    {
        // Three records in the order French, German, Spanish. Field 1 carries the name, so German
        // is record 1 below.
        dbf::Table adla = dbf::Table::create(path, LanguageList::layout(), Key);
        for (const char *language : { "French", "German", "Spanish" }) {
            adla.appendStart();
            adla.field(1).assign(QLatin1String(language));
            adla.append();
        }
    }
    // Names match regardless of case: "german" and "GERMAN" both find the German record.
    EXPECT_TRUE(LanguageRecords::markUnpackStarted(path, Key, QStringLiteral("german")));
    auto german = [&] { return LanguageList::read(path, Key).at(1); };
    EXPECT_TRUE(german().unpackStarted);
    EXPECT_FALSE(german().installed);
    EXPECT_TRUE(LanguageRecords::markInstalled(path, Key, QStringLiteral("GERMAN")));
    EXPECT_TRUE(german().installed);
    // A mark changes only the matching record; its neighbours keep both flags clear.
    EXPECT_FALSE(LanguageList::read(path, Key).at(0).installed);
    EXPECT_FALSE(LanguageList::read(path, Key).at(2).unpackStarted);
    // An unlisted name and a missing table file both return false.
    EXPECT_FALSE(LanguageRecords::markInstalled(path, Key, QStringLiteral("Greek")));
    EXPECT_FALSE(LanguageRecords::markInstalled(dir.file("missing.dbf"), Key, "German"));
}

TEST(PackageSizesTest, KeysAndTheNewFile)
{
    // The key capitalises the first letter and appends "install.zip", e.g. "german" gives
    // "Germaninstall.zip". "Portugueseb" takes its display name, while the two Chinese names are
    // put in lower case.
    EXPECT_EQ(PackageSizes::key("german"), QStringLiteral("Germaninstall.zip"));
    EXPECT_EQ(PackageSizes::key("Portugueseb"),
              QStringLiteral("Portuguese (Brazilian)install.zip"));
    EXPECT_EQ(PackageSizes::key("Chineses"), QStringLiteral("chinesesinstall.zip"));
    EXPECT_EQ(PackageSizes::key("Chineset"), QStringLiteral("chinesetinstall.zip"));

    TempDir dir;
    const QString path = dir.file(QStringLiteral("sizes.txt"));
    // A missing file is created with a [Main] section and CRLF line ends.
    ASSERT_TRUE(PackageSizes::ensureFile(path));
    EXPECT_EQ(TestFiles::read(path),
              QByteArray("[Main]\r\nVersion=Full\r\nUpdated=0\r\nDBDeleted=0\r\n"));
    TestFiles::write(path, "[sizes]\r\nGermaninstall.zip=12\r\nItalianinstall.zip=\r\n");
    ASSERT_TRUE(PackageSizes::ensureFile(path)); // an existing file stays
    // Sizes are looked up through the key, so "German" finds "Germaninstall.zip=12". An empty
    // value and an absent key both give an empty string.
    EXPECT_EQ(PackageSizes::size(path, "German"), QStringLiteral("12"));
    EXPECT_EQ(PackageSizes::size(path, "Italian"), QString());
    EXPECT_EQ(PackageSizes::size(path, "Greek"), QString());
}
