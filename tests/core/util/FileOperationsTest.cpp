/*
 * Exercises the file-copy, shell-style copy and trash-aware delete helpers on temporary trees.
 * Each test builds its files, calls one helper, and then reads contents and folder listings back.
 * Listings include hidden entries, so a leftover temporary file would show up. The delete tests
 * point HOME and XDG_DATA_HOME into the test folder, so the desktop trash lands where the test can
 * inspect it. A regular file placed where the trash folder should be makes the trash unusable,
 * which drives the fallback paths.
 */
#include "core/session/ScriptedDialogs.h"
#include "core/util/FileCopy.h"
#include "core/util/ShellFiles.h"

#include "core/util/EnvOverride.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Lists every entry, including hidden ones, sorted by name, so that equality checks catch stray
// temporary or hidden files.
QStringList names(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// ---- copy file

TEST(CopyFileTest, MissingSourceIsReportedAndNothingIsCopied)
{
    TempDir dir;
    ScriptedDialogs dialogs;
    const QString source = dir.file(QStringLiteral("backup/bks1.zip"));
    const QString destination = dir.file(QStringLiteral("out.zip"));
    // The destination is written first, so the test can prove that a failed copy leaves it
    // unchanged.
    TestFiles::write(destination, "old");

    EXPECT_FALSE(FileUtils::copyFile(source, destination, dialogs));
    ASSERT_EQ(dialogs.shown.size(), 1);
    // A missing source gets exactly one box quoting the path.
    EXPECT_EQ(dialogs.shown[0].text,
              QLatin1Char('"') + source + QStringLiteral("\" is not valid file name."));
    EXPECT_EQ(TestFiles::read(destination, "<missing>"), QByteArray("old"));

    // A folder is not a file either.
    EXPECT_FALSE(FileUtils::copyFile(dir.path(), destination, dialogs));
    // A folder as the source counts as an invalid name too and adds a second box.
    EXPECT_EQ(dialogs.shown.size(), 2);
}

TEST(CopyFileTest, OverwritesTheDestinationWholeAndLeavesNoTemporaryFile)
{
    TempDir dir;
    ScriptedDialogs dialogs;
    const QString source = dir.file(QStringLiteral("a/food.dbf"));
    const QString destination = dir.file(QStringLiteral("b/food.dbf"));
    // Each byte depends on its position (i*31), so a chunk written at the wrong offset or written
    // twice breaks the comparison.
    QByteArray data(300 * 1024 + 7, '\0'); // more than one chunk
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 31);
    TestFiles::write(source, data);
    // The old destination, at 600 KiB, is larger than the source, so the match below shows the
    // copy replaces the whole file rather than writing over its start.
    TestFiles::write(destination, QByteArray(600 * 1024, 'x'));
    // The source gets the owner-execute bit, and the check further down expects the copy to carry
    // it.
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_TRUE(FileUtils::copyFile(source, destination, dialogs));
    EXPECT_EQ(TestFiles::read(destination, "<missing>"), data);
    // Only food.dbf may remain in b, so nothing temporary is left from the copy.
    EXPECT_EQ(names(dir.file(QStringLiteral("b"))), QStringList { QStringLiteral("food.dbf") });
    EXPECT_TRUE(QFileInfo(destination).isExecutable());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Destination failures return false quietly; only a bad source shows a box.
TEST(CopyFileTest, UnwritableDestinationFailsWithoutABox)
{
    TempDir dir;
    ScriptedDialogs dialogs;
    const QString source = dir.file(QStringLiteral("a.dbf"));
    TestFiles::write(source, "data");
    EXPECT_FALSE(
        FileUtils::copyFile(source, dir.file(QStringLiteral("no/such/folder/a.dbf")), dialogs));
    EXPECT_FALSE(FileUtils::copyFile(source, dir.path(), dialogs)); // a folder is in the way
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// ---- shell copy

TEST(ShellCopyTest, CopiesEveryEntryOfAFolderReplacingFilesAndCreatingTheDestination)
{
    TempDir dir;
    const QString master = dir.file(QStringLiteral("Spanish/db"));
    TestFiles::write(master + QStringLiteral("/food.dbf"), "new food");
    TestFiles::write(master + QStringLiteral("/README"), "no dot");
    TestFiles::write(master + QStringLiteral("/audio/f1.mp3"), "mp3");
    const QString userData = dir.file(QStringLiteral("user/Spanish"));
    // The old food.dbf is longer than the new one, so a stale tail would show if the file were not
    // replaced whole.
    TestFiles::write(userData + QStringLiteral("/food.dbf"), "old food, longer than the new one");
    // A file that exists only at the destination, to show that the copy adds and replaces but
    // never removes.
    TestFiles::write(userData + QStringLiteral("/tk.dbf"), "kept");

    // "*.*" is expected to bring across the dotless README and the audio subfolder with its
    // contents.
    EXPECT_TRUE(FileUtils::shellCopy(master + QStringLiteral("/*.*"), userData));
    EXPECT_EQ(TestFiles::read(userData + QStringLiteral("/food.dbf"), "<missing>"),
              QByteArray("new food"));
    EXPECT_EQ(TestFiles::read(userData + QStringLiteral("/README"), "<missing>"),
              QByteArray("no dot"));
    EXPECT_EQ(TestFiles::read(userData + QStringLiteral("/audio/f1.mp3"), "<missing>"),
              QByteArray("mp3"));
    EXPECT_EQ(TestFiles::read(userData + QStringLiteral("/tk.dbf"), "<missing>"),
              QByteArray("kept"));

    // None of these folders exist yet; shellCopy is expected to create the whole chain.
    const QString fresh = dir.file(QStringLiteral("fresh/a/b"));
    EXPECT_TRUE(FileUtils::shellCopy(master + QStringLiteral("/*.dbf"), fresh));
    EXPECT_EQ(names(fresh), QStringList { QStringLiteral("food.dbf") });
}

TEST(ShellCopyTest, NothingToCopyOrAFolderIntoItselfFails)
{
    TempDir dir;
    const QString folder = dir.file(QStringLiteral("db"));
    TestFiles::write(folder + QStringLiteral("/a.dbf"), "a");
    EXPECT_FALSE(
        FileUtils::shellCopy(folder + QStringLiteral("/*.mp3"), dir.file(QStringLiteral("out"))));
    EXPECT_FALSE(FileUtils::shellCopy(dir.file(QStringLiteral("missing.dbf")),
                                      dir.file(QStringLiteral("out"))));
    // Copying a folder into its own subfolder must end, not recurse for ever.
    EXPECT_FALSE(FileUtils::shellCopy(folder, folder + QStringLiteral("/inner")));
    // Checks that no nested copy of the folder was started inside the destination.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/inner/db/inner")));
}

// ---- shell delete

class ShellDeleteTest : public ::testing::Test
{
protected:
    // The trash lives in the test's own folder: HOME on the same disk as the files, so the
    // desktop's trash under XDG_DATA_HOME takes them.
    QString trashed() const { return m_dir.file(QStringLiteral("share/Trash/files")); }

    // Declared before the two overrides because members are built in declaration order, and both
    // overrides read m_dir's path.
    TempDir m_dir;
    EnvOverride m_home { "HOME", QFile::encodeName(m_dir.path()) };
    EnvOverride m_data { "XDG_DATA_HOME", QFile::encodeName(m_dir.file(QStringLiteral("share"))) };
};

// Both a file and a folder with its contents are expected to reappear under the trash's files
// folder.
TEST_F(ShellDeleteTest, FileAndFolderGoToTheTrash)
{
    const QString file = m_dir.file(QStringLiteral("user/cats.dbf"));
    const QString folder = m_dir.file(QStringLiteral("user/audio"));
    TestFiles::write(file, "cats");
    TestFiles::write(folder + QStringLiteral("/r1.mp3"), "rec");

    EXPECT_TRUE(FileUtils::shellDelete(file));
    EXPECT_TRUE(FileUtils::shellDelete(folder));

    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(TestFiles::read(trashed() + QStringLiteral("/cats.dbf"), "<missing>"),
              QByteArray("cats"));
    EXPECT_EQ(TestFiles::read(trashed() + QStringLiteral("/audio/r1.mp3"), "<missing>"),
              QByteArray("rec"));
    EXPECT_TRUE(FileUtils::shellDelete(file)); // already gone: nothing left to delete
}

// Patterns match regardless of letter case, so B.DBF goes too. The folder sub.dbf and its contents
// stay because only files match.
TEST_F(ShellDeleteTest, WildcardsDeleteMatchingFilesOnly)
{
    const QString folder = m_dir.file(QStringLiteral("wild"));
    TestFiles::write(folder + QStringLiteral("/a.dbf"), "a");
    TestFiles::write(folder + QStringLiteral("/B.DBF"), "b");
    TestFiles::write(folder + QStringLiteral("/keep.mp3"), "k");
    TestFiles::write(folder + QStringLiteral("/sub.dbf/inner.dbf"), "folder named like a file");

    EXPECT_TRUE(FileUtils::shellDelete(folder + QStringLiteral("/*.dbf")));
    EXPECT_EQ(names(folder),
              (QStringList { QStringLiteral("keep.mp3"), QStringLiteral("sub.dbf") }));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/sub.dbf/inner.dbf")));
}

TEST_F(ShellDeleteTest, WithoutAUsableTrashTheFileIsRemoved)
{
    // A regular file at "blocker" makes any trash folder under blocker/share impossible to create.
    TestFiles::write(m_dir.file(QStringLiteral("blocker")),
                     "a file where the trash folder would be");
    // Replaces the fixture's XDG_DATA_HOME for this test only, pointing it inside the blocking
    // file.
    EnvOverride data("XDG_DATA_HOME",
                     QFile::encodeName(m_dir.file(QStringLiteral("blocker/share"))));
    const QString file = m_dir.file(QStringLiteral("gone/rem.dbf"));
    const QString folder = m_dir.file(QStringLiteral("gone/audio"));
    TestFiles::write(file, "rem");
    TestFiles::write(folder + QStringLiteral("/x.mp3"), "x");

    // With no trash, shellDelete still succeeds by removing the file and the folder outright.
    EXPECT_TRUE(FileUtils::shellDelete(file));
    EXPECT_TRUE(FileUtils::shellDelete(folder));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Unlike shellDelete, moveToTrashOnly has no fallback. When the trash cannot take the folder it
// returns false and leaves the folder as it was.
TEST_F(ShellDeleteTest, TrashOnlyLeavesWhatTheTrashCannotTake)
{
    const QString kept = m_dir.file(QStringLiteral("data/kept"));
    TestFiles::write(kept + QStringLiteral("/food.dbf"), "food");
    const QString trashed = m_dir.file(QStringLiteral("data/trashed"));
    TestFiles::write(trashed + QStringLiteral("/food.dbf"), "food");
    EXPECT_TRUE(FileUtils::moveToTrashOnly(trashed));
    EXPECT_FALSE(QFileInfo::exists(trashed));
    // this-> picks the fixture's trashed() method, which the local variable of the same name
    // hides.
    EXPECT_TRUE(QFileInfo::exists(this->trashed() + QStringLiteral("/trashed/food.dbf")));

    TestFiles::write(m_dir.file(QStringLiteral("blocker")), "no trash");
    EnvOverride data("XDG_DATA_HOME",
                     QFile::encodeName(m_dir.file(QStringLiteral("blocker/share"))));
    EXPECT_FALSE(FileUtils::moveToTrashOnly(kept));
    EXPECT_EQ(TestFiles::read(kept + QStringLiteral("/food.dbf"), "<missing>"), QByteArray("food"));
    // An empty path is refused.
    EXPECT_FALSE(FileUtils::moveToTrashOnly(QString()));
}

TEST_F(ShellDeleteTest, RemovingALinkNeverTouchesWhatItPointsTo)
{
    // With the trash blocked, the removal path is the one under test.
    TestFiles::write(m_dir.file(QStringLiteral("blocker")), "no trash");
    EnvOverride data("XDG_DATA_HOME",
                     QFile::encodeName(m_dir.file(QStringLiteral("blocker/share"))));
    const QString target = m_dir.file(QStringLiteral("precious"));
    TestFiles::write(target + QStringLiteral("/keep.txt"), "keep");
    const QString link = m_dir.file(QStringLiteral("link"));
    // A symbolic link to a folder holding a file that must survive.
    ASSERT_TRUE(QFile::link(target, link));

    EXPECT_TRUE(FileUtils::shellDelete(link));
    // Only the link itself is gone; the target folder and its file stay.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TestFiles::read(target + QStringLiteral("/keep.txt"), "<missing>"),
              QByteArray("keep"));
}

// Neither an empty path nor the root folder is accepted for deletion, and the root stays a folder.
TEST(ShellDeleteRefusalTest, EmptyPathAndRootAreRefused)
{
    EXPECT_FALSE(FileUtils::shellDelete(QString()));
    EXPECT_FALSE(FileUtils::shellDelete(QStringLiteral("/")));
    EXPECT_TRUE(QFileInfo(QStringLiteral("/")).isDir());
}

} // namespace
