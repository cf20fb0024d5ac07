// The real update utility in a temporary installation: it reads its settings from machine.ini
// beside its folder, updates the program in its folder and starts it; a tampered program file
// leaves the installed program as it was.
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "update/UpdateServer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

TEST(RefreshorTest, TheUtilityUpdatesItsOwnFolderOnlyWithTheSignedProgram)
{
    // Two runs: one where the served program matches what was signed, and one where it is changed
    // after publishing.
    for (const bool tampered : { false, true }) {
        SCOPED_TRACE(tampered ? "tampered" : "signed");
        TempDir dir;
        const TestSigner signer;
        const QString folder = dir.file("root/English");
        const QByteArray installed = UpdateFiles::program("6.4.8");
        TestFiles::write(folder + "/glossarion", installed);
        // Owner-only permissions with execute, so the later isExecutable check shows that the
        // replacement keeps the bit.
        QFile::setPermissions(folder + "/glossarion",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The utility is copied into the program's folder, since it updates the folder it sits in.
        ASSERT_TRUE(QFile::copy(REFRESHOR_PATH, folder + "/Refreshor"));

        const QByteArray next = UpdateFiles::program("6.4.9");
        UpdateFiles::publish(dir.file("served"), "6.4.9", signer, next);
        if (tampered) {
            QByteArray changed = next;
            // Changing the second-to-last byte after publish leaves version.ini and its signature
            // describing the original program.
            changed[changed.size() - 2] = '7';
            TestFiles::write(dir.file("served/glossarion-next"), changed);
        }
        LoopbackServer server(dir.file("served"));
        // machine.ini goes in root, the parent of the program's folder, with the update address
        // and the signer's public key.
        TestFiles::write(dir.file("root/machine.ini"),
                         "[Software\\GlossarionML Full]\nUpdateAddress=" + server.address().toUtf8()
                             + "version.ini\nUpdateKey=" + signer.publicKeyBase64().toUtf8()
                             + "\n");

        QProcess refreshor;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Home and config point into the temporary folder so the utility touches none of the real
        // user's settings; the offscreen platform lets it run without a display.
        environment.insert("HOME", dir.file("home"));
        environment.insert("XDG_CONFIG_HOME", dir.file("home/.config"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        refreshor.setProcessEnvironment(environment);
        refreshor.setWorkingDirectory(dir.path());
        refreshor.start(folder + "/Refreshor", {});
        ASSERT_TRUE(refreshor.waitForStarted());

        // The utility shows its closing message and waits; the test ends it once the work is done.
        if (tampered) {
            // Once the download has been requested, a further 1.5 seconds gives the utility time
            // to reject it before the program is compared byte for byte.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return server.requests.contains("/glossarion-next"); }, 20000));
            QTest::qWait(1500);
            EXPECT_EQ(TestFiles::read(folder + "/glossarion"), installed);
            EXPECT_FALSE(QFileInfo::exists(folder + "/glossarion.old"));
        } else {
            // Success means the new program is in place and update.pending has gone.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return TestFiles::read(folder + "/glossarion") == next
                        && !QFileInfo::exists(folder + "/update.pending");
                },
                20000));
            EXPECT_EQ(TestFiles::read(folder + "/glossarion.old"), installed);
            EXPECT_TRUE(QFileInfo(folder + "/glossarion").isExecutable());
            EXPECT_TRUE(QFileInfo::exists(folder + "/version.ini"));
        }
        EXPECT_FALSE(QFileInfo::exists(folder + "/updatefile"));
        // The utility is still running at its closing message, so the test has to kill it.
        EXPECT_EQ(refreshor.state(), QProcess::Running);
        refreshor.kill();
        refreshor.waitForFinished();
    }
}
