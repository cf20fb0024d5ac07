/*
 * Tests InstallationLayers, which decides whether an installation root may be written and, when it
 * may not, sends lookups and writes through a learner's layer under XDG_DATA_HOME/glossarion. The
 * Layers fixture builds a root holding one program-folder table and one audio file. seal() strips
 * write permission from the root and its English folder, and the destructor restores it. Lookups
 * try the learner's layer first, match names regardless of letter case, and fall back to the
 * learner path when nothing exists. The last test shows Session's path helpers going through the
 * same layers.
 */
#include "core/util/InstallationLayers.h"

#include "core/session/Session.h"
#include "core/util/EnvOverride.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Writes bytes to a file, creating its folders. An ASSERT failure ends only this helper but still
// fails the test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns "<missing>" when the file cannot be opened, a value no test file holds.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Granting adds only owner write; sealing removes write for owner, group and others. The
// error_code overload means a failure is ignored instead of throwing.
void setWritable(const QString &path, bool writable)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::permissions(path.toStdString(),
                    writable
                        ? fs::perms::owner_write
                        : fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    writable ? fs::perm_options::add : fs::perm_options::remove, error);
}

// An installation root with a program folder and one system table, and a learner's home.
struct Layers : ::testing::Test
{
    // dir is declared before data, so it is already built when its path is used here.
    Layers()
        : data("XDG_DATA_HOME", QFile::encodeName(dir.file("home/share")))
    {
        writeFile(root() + "/English/ads/adla.dbf", "system list");
        writeFile(root() + "/audio/Spanish/food/f1.mp3", "system audio");
    }
    // Write permission is put back so the temporary folder and everything in it can be removed.
    ~Layers() override
    {
        setWritable(root() + "/English", true);
        setWritable(root(), true);
    }
    QString root() const { return dir.file("inst"); }
    QString learner() const { return dir.file("home/share/glossarion"); }
    void seal()
    {
        setWritable(root() + "/English", false);
        setWritable(root(), false);
    }

    TempDir dir;
    EnvOverride data;
};

} // namespace

// The permission bits decide, even for the superuser; the package's marker decides too.
TEST_F(Layers, AWritableInstallationTakesItsOwnWritesAndAReadOnlyOneGetsTheLearnersLayer)
{
    // A writable root with no marker is not read-only, and writes go to the root itself.
    InstallationLayers open = InstallationLayers::forRoot(root());
    EXPECT_FALSE(open.readOnly());
    EXPECT_EQ(open.writeRoot(), root());
    EXPECT_EQ(open.editable("English/ads/adla.dbf"), root() + "/English/ads/adla.dbf");

    // The packaged marker alone makes the folder count as not writable, even though its permission
    // bits allow writing.
    writeFile(root() + "/English/" + InstallationLayers::packagedMarker(), "");
    EXPECT_FALSE(InstallationLayers::writable(root() + "/English"));
    InstallationLayers packaged = InstallationLayers::forRoot(root());
    EXPECT_TRUE(packaged.readOnly());
    EXPECT_EQ(packaged.learnerRoot(), learner());
    // The marker is removed so that only the permission bits decide the next checks.
    QFile::remove(root() + "/English/" + InstallationLayers::packagedMarker());

    seal();
    EXPECT_FALSE(InstallationLayers::writable(root()));
    EXPECT_TRUE(InstallationLayers::forRoot(root()).readOnly());
    EXPECT_FALSE(InstallationLayers::writable(dir.file("missing")));
    // The temporary folder itself stays writable.
    EXPECT_TRUE(InstallationLayers::writable(dir.path()));
}

TEST_F(Layers, LookupsTryTheLearnersLayerFirstAndChangesCopyTheSystemFileOnce)
{
    seal();
    const InstallationLayers layers = InstallationLayers::forRoot(root());
    ASSERT_TRUE(layers.readOnly());

    // Pairs a relative lookup with the absolute path it should resolve to.
    struct Case
    {
        const char *relative;
        QString expected;
    };
    writeFile(learner() + "/audio/French/food/f1.mp3", "learner audio");
    const Case cases[] = {
        { "English/ADS/adla.DBF", root() + "/English/ads/adla.dbf" }, // system, any case
        { "audio/french/food/F1.mp3", learner() + "/audio/French/food/f1.mp3" }, // learner's
        { "audio/German/food/f1.mp3", learner() + "/audio/German/food/f1.mp3" }, // nowhere
    };
    for (const Case &c : cases)
        EXPECT_EQ(layers.find(QLatin1String(c.relative)), c.expected) << c.relative;

    // A change: the learner's copy, writable, made once; the system file stays.
    const QString copy = layers.editable("English/ads/adla.dbf");
    ASSERT_EQ(copy, learner() + "/English/ads/adla.dbf");
    EXPECT_EQ(readFile(copy), "system list");
    // The copy is writable by its owner although the system file's folders are sealed.
    EXPECT_TRUE(QFileInfo(copy).permissions() & QFile::WriteOwner);
    writeFile(copy, "learner list");
    // A second call returns the same path without copying again, so the learner's changes survive.
    EXPECT_EQ(layers.editable("English/ads/adla.dbf"), copy);
    EXPECT_EQ(readFile(copy), "learner list");
    EXPECT_EQ(layers.find("English/ads/adla.dbf"), copy);
    // The system file stays as it was.
    EXPECT_EQ(readFile(root() + "/English/ads/adla.dbf"), "system list");
    // writePath maps a file that does not exist yet into the learner's layer.
    EXPECT_EQ(layers.writePath("English/install/sizes.txt"),
              learner() + "/English/install/sizes.txt");
}

// The session's lookups of program-folder files go through the layers; a session without
// layers (tests, the update utility) works in the program folder alone.
TEST_F(Layers, SessionPathsFollowTheLayers)
{
    // A Session without layers resolves names in the program folder alone, matching "ADS" to the
    // real "ads" folder.
    Session plain;
    plain.programFolder = root() + "/English";
    EXPECT_EQ(plain.programFile("ADS/adla.dbf"), root() + "/English/ads/adla.dbf");
    EXPECT_EQ(plain.programWriteFolder(), root() + "/English");
    EXPECT_FALSE(plain.installationReadOnly());

    seal();
    Session s;
    s.programFolder = root() + "/English";
    s.programParent = root();
    // Sessions with layers need programFolder, programParent and layers all set.
    s.layers = InstallationLayers::forRoot(root());
    EXPECT_TRUE(s.installationReadOnly());
    EXPECT_EQ(s.programFile("ads/adla.dbf"), root() + "/English/ads/adla.dbf");
    EXPECT_EQ(s.installFile("audio/Spanish/food/f1.mp3"), root() + "/audio/Spanish/food/f1.mp3");
    EXPECT_EQ(s.programWriteFolder(), learner() + "/English");
    EXPECT_EQ(s.installWriteRoot(), learner());
    EXPECT_EQ(s.programWritePath("unin.ini"), learner() + "/English/unin.ini");
    EXPECT_EQ(s.editableProgramFile("ads/adla.dbf"), learner() + "/English/ads/adla.dbf");
    // Once an editable copy exists, programFile returns the learner's copy instead of the system
    // file.
    EXPECT_EQ(s.programFile("ads/adla.dbf"), learner() + "/English/ads/adla.dbf");
}
