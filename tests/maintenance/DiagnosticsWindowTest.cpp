/*
 * Drives frmDiagnostics from the main window's menu, with its outside dependencies given as
 * Services. These are a target folder in the temporary directory, a sound-output probe, and an
 * openFolder callback that records the folder and returns openWorks, so a test can make opening
 * fail. The registry entry builds the window on the stack and runs it with exec, inModalWindow
 * runs the steps once it shows, and Escape closes it. After the window has closed, single files
 * are pulled out of gsDiag.zip with unzip and the session's archive password.
 */
#include "app/MenuFixture.h"
#include "audio/ui/clsVolume.h"
#include "maintenance/ModalWindow.h"
#include "maintenance/ui/frmDiagnostics.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct DiagnosticsFixture : MenuFixture
{
    DiagnosticsFixture()
    {
        closer.reset(); // the test drives the modal window itself
        session.archivePassword = QStringLiteral("diagnostics password");
        services.targetFolder = ui.dir.file(QStringLiteral("Documents/Glossarion Diagnostics"));
        // Reports no sound output, so audio.txt holds only the "No sound card found" line.
        services.soundOutput = [] { return false; };
        services.openFolder = [this](const QString &folder) {
            opened << folder;
            return openWorks;
        };
    }
    MenuWindows windows()
    {
        MenuWindows registry;
        registry.set(MenuWindow::Diagnostics, [this](FrmMenu &main) {
            frmDiagnostics window(session, dialogs, services, &main);
            window.exec();
        });
        return registry;
    }
    void inWindow(const std::function<void(frmDiagnostics &)> &steps)
    {
        inModalWindow<frmDiagnostics>(
            [this] { control<QAction>(QStringLiteral("mnuDiagnostics"))->trigger(); }, steps,
            [](frmDiagnostics &w) { QTest::keyClick(&w, Qt::Key_Escape); });
    }
    // Extracts only the named member, and -o lets a later call overwrite an earlier extraction
    // without unzip asking. Files are read as UTF-8.
    QString unpackedFile(const QString &name)
    {
        const QString out = ui.dir.file(QStringLiteral("unpacked"));
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"),
                    { QStringLiteral("-o"), QStringLiteral("-q"), QStringLiteral("-P"),
                      session.archivePassword,
                      services.targetFolder + QStringLiteral("/gsDiag.zip"), name,
                      QStringLiteral("-d"), out });
        unzip.waitForFinished();
        return QString::fromUtf8(TestFiles::read(out + QLatin1Char('/') + name));
    }

    frmDiagnostics::Services services;
    QStringList opened;
    bool openWorks = true;
};

// Every row is expected to have an item in the given column, since a missing one would be
// dereferenced.
QStringList column(QTableWidget *grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->item(row, column)->text();
    return texts;
}

} // namespace

// The facts grid starts with four fixed rows, followed by one "Drive " row per fixed disk. Their
// number depends on the machine, so they are checked only by prefix, up to Screensize. The tail
// from Screensize onwards has a fixed order of eleven rows.
TEST(DiagnosticsWindow, FactsThenAnArchiveAndTheFolder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    DiagnosticsFixture f;
    f.show(f.windows());
    f.inWindow([&](frmDiagnostics &w) {
        const QStringList items = column(child<QTableWidget>(w, "flx1"), 0);
        ASSERT_GE(items.size(), 15);
        EXPECT_EQ(items.mid(0, 4),
                  QStringList({ "Operating system", "Keyboard Language Code",
                                "Localized Country/Region", "English Country/Region" }));
        const int screen = int(items.indexOf(QStringLiteral("Screensize")));
        for (int row = 4; row < screen; ++row)
            EXPECT_TRUE(items[row].startsWith(QStringLiteral("Drive ")))
                << items[row].toStdString();
        EXPECT_EQ(
            items.mid(screen),
            QStringList({ "Screensize", "Processor Type", "Processor Level", "Processor Revision",
                          "CPU Speed", "LAN Connection", "Modem Connection", "Proxy Enabled",
                          "Total Ram", "Ram Used", "Ram Available" }));
        // Before anything is made, the info label already ends with the archive path in native
        // separators, and the open-folder button stays hidden.
        EXPECT_TRUE(child<QLabel>(w, "lblInfo")
                        ->text()
                        .endsWith(QDir::toNativeSeparators(f.services.targetFolder
                                                           + QStringLiteral("/gsDiag.zip"))));
        EXPECT_TRUE(child<QPushButton>(w, "cmdOpenFolder")->isHidden());

        child<QPlainTextEdit>(w, "txtUserInfo")->setPlainText(QStringLiteral("No sound at all"));
        // The typed text is used when Diagnostics is clicked, and after the confirmation the
        // open-folder button appears.
        child<QPushButton>(w, "cmdDiagnostics")->click();
        EXPECT_EQ(
            f.dialogs.texts().last(),
            QStringLiteral("Diagnostics file created and can be found in folder shown below"));
        EXPECT_FALSE(child<QPushButton>(w, "cmdOpenFolder")->isHidden());

        // The first open succeeds and records the target folder. With openWorks false, the second
        // open shows a warning naming where the files are.
        child<QPushButton>(w, "cmdOpenFolder")->click();
        EXPECT_EQ(f.opened, QStringList { f.services.targetFolder });
        f.openWorks = false;
        child<QPushButton>(w, "cmdOpenFolder")->click();
        EXPECT_EQ(f.dialogs.shown.last().icon, MessageIcon::Warning);
        EXPECT_TRUE(f.dialogs.texts().last().startsWith(
            QStringLiteral("Unable to open folder. Your files can be found in ")));
    });
    // The archive carries the typed text as diag8.dat, the no-sound-card line, and facts starting
    // with the operating system row.
    EXPECT_EQ(f.unpackedFile(QStringLiteral("diag8.dat")), QStringLiteral("No sound at all"));
    EXPECT_EQ(f.unpackedFile(QStringLiteral("audio.txt")),
              QStringLiteral("No sound card found\r\n"));
    EXPECT_TRUE(f.unpackedFile(QStringLiteral("system.txt"))
                    .startsWith(QStringLiteral("Operating system = ")));
}

// Runs only where unzip and a sound server are present. With sound output reported and empty
// lists, audio.txt must carry the server's name, version and default devices as
// clsVolume::serverFacts reports them.
TEST(DiagnosticsWindow, AudioFileNamesTheSoundServer)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    const std::optional<clsVolume::ServerFacts> server = clsVolume::serverFacts();
    if (!server)
        GTEST_SKIP() << "no sound server (./test.sh starts one)";
    DiagnosticsFixture f;
    f.services.soundOutput = [] { return true; };
    f.services.audioInputs = {}; // the recorder's own list
    f.services.soundServer = {}; // asked of the server
    f.show(f.windows());
    f.inWindow([&](frmDiagnostics &w) { child<QPushButton>(w, "cmdDiagnostics")->click(); });
    const QString audio = f.unpackedFile(QStringLiteral("audio.txt"));
    EXPECT_TRUE(audio.contains(QStringLiteral("Sound server = ") + server->name + "\r\n"))
        << audio.toStdString();
    EXPECT_TRUE(audio.contains(QStringLiteral("Sound server version = ") + server->version));
    EXPECT_TRUE(audio.contains(QStringLiteral("Default output = ") + server->defaultOutput));
    EXPECT_TRUE(audio.contains(QStringLiteral("Default input = ") + server->defaultInput));
}
