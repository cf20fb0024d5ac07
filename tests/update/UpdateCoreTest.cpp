// The checks and install steps of an update: versions, the version file, signatures and the
// replacement of the program file.
#include "core/util/SingleInstance.h"
#include "update/ProgramLock.h"
#include "update/UpdateFolder.h"
#include "update/UpdateSignature.h"
#include "update/VersionCheck.h"
#include "update/VersionFile.h"

#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "update/UpdateServer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a version file complete in every field, with a Size of 10 and a base64 signature of 64
// bytes, so that only the field under test decides the offer.
QByteArray completeFile(const QString &version, const QString &url = "glossarion-next")
{
    return "[update]\nVersion=" + version.toUtf8() + "\nURL=" + url.toUtf8()
        + "\nSize=10\nSignature=" + QByteArray(64, 's').toBase64() + "\n";
}

// Relative URLs are resolved against this address, which replaces its last segment, version.ini.
const QUrl Address("https://updates.example/downloads/updates/642/version.ini");

// The result of one check: the connected handlers set file on success or failure with its reason.
struct CheckOutcome
{
    std::optional<VersionFile> file;
    QString failure;
};

// Runs a VersionCheck to its end by spinning the event loop until checked or failed fires, giving
// the check its own 2-second timeout and the wait 10 seconds. If neither signal arrives, the
// EXPECT fails and an empty outcome is returned. The handlers capture locals by reference, which
// holds because check lives until the return.
CheckOutcome runCheck(const UpdateFolder &folder, const QUrl &address, const QByteArray &key)
{
    VersionCheck check(folder);
    check.setTimeout(2000);
    CheckOutcome outcome;
    bool done = false;
    QObject::connect(&check, &VersionCheck::checked, [&](const VersionFile &file) {
        outcome.file = file;
        done = true;
    });
    QObject::connect(&check, &VersionCheck::failed, [&](const QString &reason) {
        outcome.failure = reason;
        done = true;
    });
    check.start(address, key);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    return outcome;
}

} // namespace

// Each offered version is parsed from an otherwise complete file, so the offer depends on the
// version number alone.
TEST(UpdateVersionTest, NewerVersionsAreOfferedByNumberAndGarbledOnesAreRefused)
{
    struct Case
    {
        const char *installed;
        const char *offered;
        VersionFile::Offer offer;
    };
    using O = VersionFile::Offer;
    const Case cases[] = {
        { "6.4.8", "6.4.9", O::Newer },      { "6.4.8", "6.4.10", O::Newer },
        { "6.4.8", "6.4.8", O::NotNewer },   { "6.4.8", "6.3.99", O::NotNewer },
        { "9.9.9", "10.0.0", O::Newer },     { "6.4.8", "6.4", O::Unusable },
        { "6.4.8", "6.4.x", O::Unusable },   { "6.4.8", "", O::Unusable },
        { "6.4.8", "6.4.9.1", O::Unusable }, { "6.4.8", "+6.4.9", O::Unusable },
    };
    for (const Case &c : cases) {
        const VersionFile file = VersionFile::parse(completeFile(c.offered), Address);
        // The installed version is parsed and dereferenced without a check, so every installed
        // string in the table must parse.
        EXPECT_EQ(file.offerOver(*ProgramVersion::parse(c.installed)), c.offer)
            << c.offered << " over " << c.installed;
    }
}

TEST(UpdateVersionTest, FieldsOfTheVersionFile)
{
    const ProgramVersion installed { 6, 4, 8 };
    // A relative URL is taken against the version file's address; a long one is kept whole.
    const QString longName = QString(200, 'p');
    // A 200-character relative name resolves against the folder of Address and is not cut.
    VersionFile file = VersionFile::parse(completeFile("6.4.9", longName), Address);
    EXPECT_EQ(file.url.toString(), "https://updates.example/downloads/updates/642/" + longName);
    file = VersionFile::parse(completeFile("6.4.9", "https://cdn.example/g"), Address);
    EXPECT_EQ(file.url.toString(), "https://cdn.example/g");

    // Newer but without an address: nothing to offer, as for an older version.
    EXPECT_EQ(VersionFile::parse(completeFile("6.4.9", ""), Address).offerOver(installed),
              VersionFile::Offer::NotNewer);
    // "full" offers nothing, whatever the version.
    EXPECT_EQ(VersionFile::parse("[update]\nVersion=7.0.0\nDescription=FULL\n", Address)
                  .offerOver(installed),
              VersionFile::Offer::Full);
    // Missing or garbled Size or Signature: unusable, and the learner is told which.
    const QByteArray noSize
        = "[update]\nVersion=6.4.9\nURL=x\nSignature=" + QByteArray(64, 's').toBase64() + "\n";
    // A file with no Size line is Unusable, and problem() names the missing field.
    file = VersionFile::parse(noSize, Address);
    EXPECT_EQ(file.offerOver(installed), VersionFile::Offer::Unusable);
    EXPECT_TRUE(file.problem().contains("Size"));
    // A Signature of abc counts as garbled, and problem() names that field.
    file = VersionFile::parse("[update]\nVersion=6.4.9\nURL=x\nSize=5\nSignature=abc\n", Address);
    EXPECT_EQ(file.offerOver(installed), VersionFile::Offer::Unusable);
    EXPECT_TRUE(file.problem().contains("Signature"));
}

// The checks here cover reading the version marker out of a program file.
TEST(UpdateVersionTest, TheMarkerInAProgramFileGivesItsVersion)
{
    TempDir dir;
    // The marker straddles the first megabyte of the file.
    QByteArray bytes(1 << 20, 'x');
    // 1,048,576 x bytes less 10 leaves 1,048,566, so the marker starts 10 bytes before the 1 MiB
    // mark and runs past it, followed by 5000 y bytes.
    bytes.chop(10);
    bytes += ProgramMarker::markerText("6.4.10") + QByteArray(5000, 'y');
    TestFiles::write(dir.file("program"), bytes);
    EXPECT_EQ(ProgramMarker::read(dir.file("program")), (ProgramVersion { 6, 4, 10 }));

    // A file with no marker and a file that does not exist both give no version.
    TestFiles::write(dir.file("plain"), QByteArray(3000, 'z'));
    EXPECT_FALSE(ProgramMarker::read(dir.file("plain")));
    EXPECT_FALSE(ProgramMarker::read(dir.file("absent")));
    // A marker holding a two-part version is not recognised.
    EXPECT_FALSE(ProgramMarker::find(ProgramMarker::markerText("6.4")));
}

// Covers the choice of key that signatures are checked against.
TEST(UpdateSignatureTest, TheMachineKeyIsUsedWhenValid)
{
    const TestSigner signer;
    // A valid machine key is used as given.
    EXPECT_EQ(UpdateSignature::trustedKey(signer.publicKeyBase64()), signer.publicKey);
    // A garbled or missing machine value leaves the built-in key (none unless the build sets one).
    EXPECT_EQ(UpdateSignature::trustedKey("bm90IGEga2V5"), UpdateSignature::builtInKey());
    EXPECT_EQ(UpdateSignature::trustedKey(""), UpdateSignature::builtInKey());
    // The built-in key differs from the test key, so the two fallbacks above really did not use
    // the machine value.
    EXPECT_NE(UpdateSignature::builtInKey(), signer.publicKey);
}

// Each case publishes a signed 6.4.9 into its own folder, spoils it in one way and checks it
// against the signer's key. Only the unspoiled case may keep a version file.
TEST(UpdateSignatureTest, OnlyAVersionFileSignedWithTheKeyIsKept)
{
    TempDir dir;
    const TestSigner signer;
    const TestSigner stranger;
    struct Case
    {
        const char *name;
        bool good;
        std::function<void(const QString &served)> spoil;
    };
    const Case cases[] = {
        { "good", true, [](const QString &) {} },
        { "a byte of version.ini changed", false,
          [](const QString &served) {
              QByteArray ini = TestFiles::read(served + "/version.ini");
              // The character just after Version=, eight characters in, becomes 7, so the text
              // changes while the old signature stays.
              ini[ini.indexOf("Version=") + 8] = '7';
              TestFiles::write(served + "/version.ini", ini);
          } },
        { "signed with another key", false,
          [&](const QString &served) {
              // A real signature over the same version.ini, but made with a key the check does not
              // use.
              TestFiles::write(served + "/version.ini.sig",
                               stranger.sign(TestFiles::read(served + "/version.ini")).toBase64());
          } },
        { "no signature", false,
          [](const QString &served) { QFile::remove(served + "/version.ini.sig"); } },
        { "truncated signature", false,
          [](const QString &served) {
              // Only the first 40 characters of the base64 signature are kept.
              TestFiles::write(served + "/version.ini.sig",
                               TestFiles::read(served + "/version.ini.sig").left(40));
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case name with spaces turned to hyphens gives each case fresh served and installed
        // folders.
        const QString served = dir.file(QString("served-%1").arg(c.name).replace(' ', '-'));
        UpdateFiles::publish(served, "6.4.9", signer, UpdateFiles::program("6.4.9"));
        c.spoil(served);
        const QString installed = dir.file(QString("installed-%1").arg(c.name).replace(' ', '-'));
        QDir().mkpath(installed);
        const UpdateFolder folder(installed);
        LoopbackServer server(served);
        const CheckOutcome outcome
            = runCheck(folder, QUrl(server.address() + "version.ini"), signer.publicKey);
        EXPECT_EQ(outcome.file.has_value(), c.good) << outcome.failure.toStdString();
        // The version file is written to the installed folder only after a successful check.
        EXPECT_EQ(QFileInfo::exists(folder.versionFile()), c.good);
        if (c.good) {
            EXPECT_EQ(outcome.file->versionText, "6.4.9");
            EXPECT_EQ(outcome.file->url.toString(), server.address() + "glossarion-next");
        } else {
            EXPECT_FALSE(outcome.failure.isEmpty());
        }
        // Hidden files are counted too: two files after a good check and none after a refused one.
        EXPECT_EQ(QDir(installed).entryList(QDir::Files | QDir::Hidden).size(), c.good ? 2 : 0);
    }
}

// Covers a check with an empty key and a check over plain http to another host.
TEST(UpdateSignatureTest, NoCheckWithoutAKeyOrOverPlainHttpElsewhere)
{
    TempDir dir;
    const TestSigner signer;
    const UpdateFolder folder(dir.path());
    // With an empty key the check fails, and the reason mentions the key.
    CheckOutcome outcome = runCheck(folder, QUrl("http://127.0.0.1:1/version.ini"), QByteArray());
    EXPECT_TRUE(outcome.failure.contains("key")) << outcome.failure.toStdString();
    // Plain http to a host other than the loopback address fails, and the reason mentions https.
    outcome = runCheck(folder, QUrl("http://updates.example/version.ini"), signer.publicKey);
    EXPECT_TRUE(outcome.failure.contains("https")) << outcome.failure.toStdString();
}

// A downloaded program must match the announced version file and its signature, checked with the
// given key.
TEST(UpdateInstallTest, OnlyTheSignedProgramOfTheAnnouncedVersionPassesTheCheck)
{
    TempDir dir;
    const TestSigner signer;
    const TestSigner stranger;
    const QByteArray program = UpdateFiles::program("6.4.9");
    const VersionFile announced
        = VersionFile::parse(UpdateFiles::versionIni("6.4.9", "p", program, signer), Address);
    QByteArray changed = program;
    // Flipping the low bit of the third-to-last byte changes one byte and leaves the length as it
    // was.
    changed[changed.size() - 3] ^= 1;
    const QByteArray otherVersion = UpdateFiles::program("6.4.7");
    // A version file properly signed for a 6.4.7 program but announcing 6.4.9, so the version
    // inside the program disagrees with the announcement.
    VersionFile otherAnnounced
        = VersionFile::parse(UpdateFiles::versionIni("6.4.9", "p", otherVersion, signer), Address);
    struct Case
    {
        const char *name;
        QByteArray downloaded;
        const VersionFile &announced;
        QByteArray key;
        bool passes;
    };
    const Case cases[] = {
        { "good", program, announced, signer.publicKey, true },
        { "a byte changed", changed, announced, signer.publicKey, false },
        { "truncated", program.left(program.size() - 4), announced, signer.publicKey, false },
        { "other key", program, announced, stranger.publicKey, false },
        { "signed, but another version inside", otherVersion, otherAnnounced, signer.publicKey,
          false },
    };
    // One folder is shared by all the cases; each case writes its own download first.
    const UpdateFolder folder(dir.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestFiles::write(folder.updateFile(), c.downloaded);
        const QString problem = folder.checkDownload(c.announced, c.key);
        EXPECT_EQ(problem.isEmpty(), c.passes) << problem.toStdString();
        // A download that fails the check is deleted, and one that passes stays in place.
        EXPECT_EQ(QFileInfo::exists(folder.updateFile()), c.passes);
    }
}

// Two installs in a row, then a roll back and an install with nothing downloaded.
TEST(UpdateInstallTest, TheNewProgramReplacesTheOldWhichIsKeptAndCanBePutBack)
{
    TempDir dir;
    const UpdateFolder folder(dir.path());
    TestFiles::write(folder.program(), "first");
    // Owner-only execute, so the isExecutable checks show that install and rollBack keep the bit.
    QFile::setPermissions(folder.program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QByteArray next : { QByteArray("second"), QByteArray("third") }) {
        const QByteArray before = TestFiles::read(folder.program());
        TestFiles::write(folder.updateFile(), next);
        ASSERT_EQ(folder.install(), QString());
        EXPECT_EQ(TestFiles::read(folder.program()), next);
        EXPECT_TRUE(QFileInfo(folder.program()).isExecutable());
        // Each install keeps the replaced program as the old one, overwriting the copy from the
        // install before.
        EXPECT_EQ(TestFiles::read(folder.oldProgram()), before);
        EXPECT_FALSE(QFileInfo::exists(folder.updateFile()));
    }
    // After the third install the kept old program is second, so rolling back restores second.
    ASSERT_EQ(folder.rollBack(), QString());
    EXPECT_EQ(TestFiles::read(folder.program()), QByteArray("second"));
    EXPECT_TRUE(QFileInfo(folder.program()).isExecutable());

    // Without a downloaded file nothing changes.
    EXPECT_FALSE(folder.install().isEmpty());
    // An install with no downloaded file reports a problem and leaves second in place.
    EXPECT_EQ(TestFiles::read(folder.program()), QByteArray("second"));
}

TEST(ProgramLockTest, ARunningProgramsLockCountsHoweverOldAndTheProgramsOwnLockIsMeant)
{
    // The program's lock is the SingleInstance lock file in the Glossarion folder under the
    // generic config location.
    EXPECT_EQ(ProgramLock::path(),
              SingleInstance::lockFilePath(
                  QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                      .filePath(QStringLiteral("Glossarion"))));

    // The checks here cover whether ProgramLock::held sees a program's lock.
    const TempDir dir;
    const QString path = SingleInstance::lockFilePath(dir.path());
    EXPECT_FALSE(ProgramLock::held(path));
    {
        // Held by a live process (this one) and last touched an hour ago: still held.
        SingleInstance running(dir.path(), dir.file(QStringLiteral("socket")));
        // This process claims the lock first, so it is the live holder.
        ASSERT_EQ(running.claim(), SingleInstance::Outcome::First);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The lock file's modification time is set an hour back to show that its age does not
        // matter while the holder lives.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        file.close();
        EXPECT_TRUE(ProgramLock::held(path));
        EXPECT_TRUE(QFile::exists(path));
    }
    // Once the SingleInstance goes out of scope, the lock counts as free.
    EXPECT_FALSE(ProgramLock::held(path));
}
