/*
 * Builds language packages on disk for tests as nested zips. The module's ads, db and two audio
 * folders are each zipped into a members folder. That folder is zipped as <language>.zip, and that
 * archive becomes the single entry of the package at `path`. PackageOptions can leave out db.zip
 * or inject an entry "../escaped.txt" at one of three levels. The injected entry is added with
 * libzip after the normal archive is closed.
 */
#include "languages/PackageFixture.h"

#include "core/dbf/DatabaseKey.h"
#include "core/dbf/Table.h"
#include "core/util/ZipArchive.h"
#include "words/CategoryLayout.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

namespace L = CategoryLayout;

namespace {

// Adds an entry to an existing archive with libzip itself, which writes any name (the program's
// own archive class refuses names that leave the folder).
void addRawEntry(const QString &archive, const QString &name, const QByteArray &data)
{
    // Flags 0 open an existing archive only; the archive written by zipFolder must already be
    // closed.
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), 0, &error);
    ASSERT_TRUE(zip);
    // libzip reads the buffer when the archive is closed, within this function.
    zip_source_t *source = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
    ASSERT_TRUE(source);
    // The name is stored as UTF-8 exactly as given, with its "../" left intact.
    ASSERT_GE(zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(zip), 0);
}

void zipFolder(const QString &archive, const QString &folder, const QString &unsafeEntry = {})
{
    {
        // The archive lives in its own block so it is closed and released before addRawEntry
        // reopens the file.
        ZipArchive zip;
        ASSERT_TRUE(zip.create(archive)) << zip.errorString().toStdString();
        ASSERT_TRUE(zip.addFolder(folder)) << zip.errorString().toStdString();
        ASSERT_TRUE(zip.close()) << zip.errorString().toStdString();
    }
    if (!unsafeEntry.isEmpty())
        addRawEntry(archive, unsafeEntry, "outside");
}

} // namespace

void writeCategoryTables(const QString &folder, const QString &language)
{
    QDir().mkpath(folder);
    const dbf::DatabaseKey key = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());
    // One table per category; the hot list uses its own layout.
    for (const L::Category &category : L::categories()) {
        dbf::Table table = dbf::Table::create(
            folder + QLatin1Char('/') + category.fileName(),
            category.index == L::HotList ? L::hotListTable() : L::categoryTable(), key);
        // Three records per table, e.g. n = 2 gives "word 2" and "<language> 2", none banked.
        for (int n = 1; n <= 3; ++n) {
            table.appendStart();
            table.field(L::Primary).assign(QStringLiteral("word %1").arg(n));
            table.field(L::Secondary).assign(QStringLiteral("%1 %2").arg(language).arg(n));
            table.field(L::Banked).assign(L::No);
            table.append();
        }
    }
}

void writePackage(const QString &path, const QString &language, const PackageOptions &options)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QDir dir(work.path());
    // Climbs one level above whatever folder the archive is extracted into.
    const QString unsafe = QStringLiteral("../escaped.txt");

    dir.mkpath(QStringLiteral("module/ads"));
    QFile readme(dir.filePath(QStringLiteral("module/ads/adopt.txt")));
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.write("module settings");
    readme.close();
    writeCategoryTables(dir.filePath(QStringLiteral("module/db")), language);
    // Two audio tags with two mp3 files each, e.g. food/f1.mp3 holding "ID3 audio food".
    for (const char *tag : { "food", "Verbs" }) {
        const QString folder = dir.filePath(QStringLiteral("module/audio/") + QLatin1String(tag));
        dir.mkpath(folder);
        for (int n = 1; n <= 2; ++n) {
            QFile mp3(folder + QStringLiteral("/f%1.mp3").arg(n));
            ASSERT_TRUE(mp3.open(QIODevice::WriteOnly));
            mp3.write(QByteArray("ID3 audio ") + tag);
        }
    }

    // The member archives collect in one folder, so the inner archive holds exactly these
    // archives; db.zip is absent when word files are turned off.
    dir.mkpath(QStringLiteral("members"));
    const QString members = dir.filePath(QStringLiteral("members/"));
    zipFolder(members + QStringLiteral("ads.zip"), dir.filePath(QStringLiteral("module/ads")),
              options.unsafeIn == QLatin1String("ads") ? unsafe : QString());
    if (options.withWordFiles)
        zipFolder(members + QStringLiteral("db.zip"), dir.filePath(QStringLiteral("module/db")));
    zipFolder(members + QStringLiteral("food.zip"),
              dir.filePath(QStringLiteral("module/audio/food")),
              options.unsafeIn == QLatin1String("audio") ? unsafe : QString());
    zipFolder(members + QStringLiteral("Verbs.zip"),
              dir.filePath(QStringLiteral("module/audio/Verbs")));

    dir.mkpath(QStringLiteral("inner"));
    const QString inner
        = dir.filePath(QStringLiteral("inner/") + language + QStringLiteral(".zip"));
    zipFolder(inner, dir.filePath(QStringLiteral("members")));
    {
        // The outer package holds only <language>.zip, copied from the inner file.
        ZipArchive package;
        ASSERT_TRUE(package.create(path));
        ASSERT_TRUE(package.addFile(language + QStringLiteral(".zip"), inner));
        ASSERT_TRUE(package.close()) << package.errorString().toStdString();
    }
    // Added after the package is closed, beside <language>.zip at its top level.
    if (options.unsafeIn == QLatin1String("package"))
        addRawEntry(path, unsafe, "outside");
}
