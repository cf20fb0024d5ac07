// The update check window against a server on 127.0.0.1: what it offers, what it says and what
// it records, in both of its modes.
#include "update/ui/frmUpdate.h"
#include "updater/frmMain.h"

#include "core/session/ScriptedDialogs.h"
#include "core/ui/UiSession.h"
#include "study/timekeeping/TkDate.h"
#include "support/LoopbackServer.h"
#include "support/TestFiles.h"
#include "update/UpdateServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A fixed day returned by services.today, so the LastUpdate a check writes can be compared with
// TkDate::write(Today).
const QDate Today(2026, 3, 14);

// Each fixture serves a signed 6.4.9 from a folder of its own session and points the window at
// that server and key through machine values. Members are initialised in declaration order, so ui
// exists before server takes a path from ui.dir.
struct UpdateCheckFixture
{
    UpdateCheckFixture()
        : server(ui.dir.file("served"))
        , runningVersion(QCoreApplication::applicationVersion())
    {
        // The application version is process-wide, so it is forced to 6.4.8 here and restored in
        // the destructor; otherwise later tests would see 6.4.8.
        QCoreApplication::setApplicationVersion("6.4.8");
        publish("6.4.9");
        ui.session.saveMachineValue("UpdateAddress", server.address() + "version.ini");
        ui.session.saveMachineValue("UpdateKey", signer.publicKeyBase64());
        // A LastUpdate in the past, so a case can tell whether the check wrote today's date or
        // left this one.
        ui.session.saveMachineValue("English\\LastUpdate", "1/1/2020");
        services.today = [] { return Today; };
        // Starting the utility is replaced by a record of "program in folder", and the stub
        // returns whatever startSucceeds holds at the time of the click.
        services.startProgram = [this](const QString &program, const QString &folder) {
            started << program + " in " + folder;
            return startSucceeds;
        };
    }
    ~UpdateCheckFixture() { QCoreApplication::setApplicationVersion(runningVersion); }

    // The program is always served as glossarion-next. With another url, version.ini and its .sig
    // are rewritten to announce that url, so "" gives a newer version with no address.
    void publish(const QString &version, const QString &url = "glossarion-next")
    {
        const QByteArray program = UpdateFiles::program(version);
        UpdateFiles::publish(ui.dir.file("served"), version, signer, program);
        if (url != "glossarion-next") {
            const QByteArray ini = UpdateFiles::versionIni(version, url, program, signer);
            TestFiles::write(ui.dir.file("served/version.ini"), ini);
            TestFiles::write(ui.dir.file("served/version.ini.sig"), signer.sign(ini).toBase64());
        }
    }

    // Runs a check until the window closed or shows its offer.
    std::unique_ptr<frmUpdate> check(frmUpdate::Mode mode)
    {
        // A manual check is shown from the start; an automatic one stays hidden unless it reaches
        // its offer.
        auto window = std::make_unique<frmUpdate>(ui.session, dialogs, mode, services);
        if (mode == frmUpdate::Mode::Manual)
            window->show();
        bool closed = false;
        QObject::connect(window.get(), &QDialog::finished, [&] { closed = true; });
        window->startCheck();
        auto *offer = window->findChild<QWidget *>("fraNewUpdate");
        // The wait ends when the window finishes (silently or after a dialog) or when the offer
        // frame becomes visible. A timeout is only a failed expectation, so the window is still
        // returned for the test's own checks.
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed || offer->isVisible(); }, 10000));
        return window;
    }

    QString lastUpdate() const { return ui.session.machineValue("English\\LastUpdate"); }

    // ui must stay first, because server and the checks use its directory and session.
    UiSession ui;
    LoopbackServer server;
    QString runningVersion;
    TestSigner signer;
    ScriptedDialogs dialogs;
    frmUpdate::Services services;
    QStringList started;
    // Read only when Update Now is clicked, so a test may change it after construction.
    bool startSucceeds = true;
};

} // namespace

TEST(UpdateWindowTest, ANewerVersionIsOfferedAndUpdateNowStartsTheUtility)
{
    // 6.4.10 must be offered as newer than 6.4.8, as 6.4.9 is. A plain text comparison would rank
    // "6.4.10" below "6.4.9", so versions have to compare part by part as numbers.
    for (const char *version : { "6.4.9", "6.4.10" }) {
        SCOPED_TRACE(version);
        // A new fixture for each version, so no served file, dialog or session value carries over
        // into the next pass.
        UpdateCheckFixture f;
        f.publish(version);
        auto window = f.check(frmUpdate::Mode::Manual);
        ASSERT_TRUE(window->findChild<QWidget *>("fraNewUpdate")->isVisible());
        EXPECT_EQ(window->findChild<QLabel *>("lblNewUpdate")->text(),
                  QString("You are using 6.4.8.  Version %1 is now available.\n"
                          "Would you like to update to the new version?")
                      .arg(version));
        EXPECT_FALSE(window->findChild<QWidget *>("cmdCancel")->isVisible());
        EXPECT_FALSE(window->findChild<QWidget *>("cmdConfig")->isVisible());
        // Nothing on the offer says that it is still checking.
        EXPECT_FALSE(window->findChild<QWidget *>("lblChecking")->isVisible());
        EXPECT_TRUE(f.dialogs.shown.isEmpty());

        // The click goes through the startProgram stub, so started holds the command that would
        // run, and nothing is launched.
        window->findChild<QPushButton *>("cmdUpdateNow")->click();
        EXPECT_TRUE(f.ui.session.updateStarted);
        EXPECT_EQ(f.started,
                  QStringList { f.ui.session.programFolder + "/Refreshor in "
                                + f.ui.session.programFolder });
        EXPECT_EQ(f.lastUpdate(), TkDate::write(Today));
        EXPECT_EQ(f.ui.session.machineValue("English\\Run"), "1");
        EXPECT_TRUE(QFile::exists(f.ui.session.programFolder + "/version.ini"));
    }
}

// When the start reports failure, the session is not marked as updating, and one dialog names the
// utility that failed to start.
TEST(UpdateWindowTest, AnUtilityThatDoesNotStartIsReported)
{
    UpdateCheckFixture f;
    f.startSucceeds = false;
    auto window = f.check(frmUpdate::Mode::Manual);
    window->findChild<QPushButton *>("cmdUpdateNow")->click();
    EXPECT_FALSE(f.ui.session.updateStarted);
    ASSERT_EQ(f.dialogs.shown.size(), 1);
    EXPECT_TRUE(f.dialogs.shown[0].text.contains("Refreshor"));
}

TEST(UpdateWindowTest, WhatEachCheckSaysAndRecords)
{
    // One check: its mode, the change to the served files, the start of the single dialog
    // expected, and whether LastUpdate moved to Today.
    struct Case
    {
        const char *name;
        frmUpdate::Mode mode;
        std::function<void(UpdateCheckFixture &)> arrange;
        const char *message; // "" for silence
        bool recorded; // LastUpdate written
    };
    using M = frmUpdate::Mode;
    // A check that reads a valid signed file records the date even when it offers nothing. A
    // missing file, a broken signature or a garbled version such as "6.4" leaves the old date.
    // Automatic checks report nothing either way.
    const Case cases[] = {
        { "same version, manual", M::Manual, [](UpdateCheckFixture &f) { f.publish("6.4.8"); },
          "You are running the latest version of Glossarion!", true },
        { "older version, automatic", M::Automatic,
          [](UpdateCheckFixture &f) { f.publish("6.3.99"); }, "", true },
        { "newer without an address", M::Manual,
          [](UpdateCheckFixture &f) { f.publish("6.4.9", ""); },
          "You are running the latest version of Glossarion!", true },
        { "no version file, manual", M::Manual,
          [](UpdateCheckFixture &f) { QFile::remove(f.ui.dir.file("served/version.ini")); },
          "The check for a new version failed.", false },
        { "tampered version file, automatic", M::Automatic,
          [](UpdateCheckFixture &f) {
              // One appended newline leaves the ini readable but no longer matching
              // version.ini.sig.
              TestFiles::write(f.ui.dir.file("served/version.ini"),
                               TestFiles::read(f.ui.dir.file("served/version.ini")) + "\n");
          },
          "", false },
        { "garbled version, manual", M::Manual, [](UpdateCheckFixture &f) { f.publish("6.4"); },
          "The check for a new version failed.", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UpdateCheckFixture f;
        c.arrange(f);
        auto window = f.check(c.mode);
        // In every case the window ends closed, because no case reaches an offer.
        EXPECT_FALSE(window->isVisible());
        if (QString(c.message).isEmpty()) {
            EXPECT_TRUE(f.dialogs.shown.isEmpty()) << f.dialogs.texts().join('|').toStdString();
        } else {
            ASSERT_EQ(f.dialogs.shown.size(), 1);
            EXPECT_TRUE(f.dialogs.shown[0].text.startsWith(c.message))
                << f.dialogs.shown[0].text.toStdString();
        }
        // Today's date only where the version file was read and verified; otherwise the date set
        // by the fixture stays.
        EXPECT_EQ(f.lastUpdate(), c.recorded ? TkDate::write(Today) : QString("1/1/2020"));
        EXPECT_FALSE(f.ui.session.updateStarted);
    }
}

// With the default served 6.4.9, an automatic check shows itself with its offer. Cancel closes the
// window without starting anything.
TEST(UpdateWindowTest, AnAutomaticCheckShowsItsOffer)
{
    UpdateCheckFixture f;
    auto window = f.check(frmUpdate::Mode::Automatic);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->findChild<QWidget *>("cmdUpdateNow")->isVisible());
    window->findChild<QPushButton *>("cmdCancelNow")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(f.ui.session.updateStarted);
    EXPECT_TRUE(f.started.isEmpty());
}

// The update utility's window: while the new program is put in place it cannot be closed (the
// watch that puts the old program back would be abandoned); left before that, it starts the
// installed program again.
TEST(UpdaterWindowTest, ItCannotBeClosedWhileInstallingAndCancelStartsTheProgramAgain)
{
    // While installing, the stub keeps the program "running", so the flow stays in Installing.
    // With no newer version, the flow stops with a dialog and Cancel stays usable.
    for (const bool installing : { true, false }) {
        SCOPED_TRACE(installing ? "installing" : "no newer version");
        UiSession ui;
        TestSigner signer;
        LoopbackServer server(ui.dir.file("served"));
        // The installed 6.4.8 script is made owner-executable, as an installed program is.
        const UpdateFolder folder(ui.dir.file("English"));
        TestFiles::write(folder.program(), UpdateFiles::program("6.4.8"));
        QFile::setPermissions(folder.program(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString version = installing ? "6.4.9" : "6.4.8";
        UpdateFiles::publish(ui.dir.file("served"), version, signer, UpdateFiles::program(version));
        bool programRunning = installing; // the flow waits for it to end before installing
        QStringList started;
        UpdaterFlow::Services services = UpdaterFlow::Services::system();
        services.programRunning = [&] { return programRunning; };
        // Records the path and returns 0 without running anything.
        services.startProgram = [&](const QString &program) {
            started << program;
            return qint64(0);
        };
        ScriptedDialogs dialogs;
        frmMain window(folder,
                       UpdateSettings::make(server.address() + "version.ini", QString(),
                                            signer.publicKeyBase64()),
                       dialogs, services);
        // Long waits keep the flow in Installing while the stub reports the program running, so
        // there is time for the key and close checks below.
        window.flow().setWaits(20000, 5000);
        window.flow().setTimeout(5000);
        window.show();
        window.flow().start();
        auto *cancel = window.findChild<QPushButton *>("cmdCancel");
        if (installing) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return window.flow().phase() == UpdaterFlow::Phase::Installing; }, 15000));
            // Escape would reject a plain QDialog. Here neither it nor close() may hide the window
            // while installing.
            QTest::keyClick(&window, Qt::Key_Escape);
            EXPECT_TRUE(window.isVisible());
            window.close(); // the title bar's close box
            EXPECT_TRUE(window.isVisible());
            EXPECT_FALSE(cancel->isEnabled());
            EXPECT_TRUE(started.isEmpty());
            // The installing window is left waiting. The next pass builds a new session, server
            // and window.
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.isEmpty(); }, 15000));
        EXPECT_EQ(dialogs.texts(), QStringList { "There is no new version on server!" });
        ASSERT_TRUE(cancel->isEnabled());
        // Cancel rejects the dialog and starts the installed program once, from its path in the
        // folder.
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_EQ(started, QStringList { folder.program() });
    }
}
