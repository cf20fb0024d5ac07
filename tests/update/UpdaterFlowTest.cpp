// The update utility's flow against a server on 127.0.0.1, with real program files (small
// scripts that carry a version marker) started as the utility starts them.
#include "update/UpdaterFlow.h"

#include "core/session/ScriptedDialogs.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "update/UpdateServer.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Phase = UpdaterFlow::Phase;

// An installed 6.4.8 program in a temporary folder, and a loopback server offering 6.4.9 signed
// with a new key. dir is declared before server and folder, which take their paths from it.
// startProgram wraps the real start: it records the bytes of the file it launches and the pid, so
// the destructor can stop what was started.
struct Installation
{
    Installation()
        : server(dir.file("served"))
        , folder(dir.file("English"))
    {
        TestFiles::write(folder.program(), installed);
        QFile::setPermissions(folder.program(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        publish("6.4.9");
        services = UpdaterFlow::Services::system();
        const auto start = services.startProgram;
        services.startProgram = [this, start](const QString &program) {
            // The file is read before launch, so comparing started with installed or next tells
            // which version ran.
            started << TestFiles::read(program);
            const qint64 pid = start(program);
            pids << pid;
            return pid;
        };
        // The flow learns whether the installed program still runs only from this flag, so a test
        // can hold it or release it at any moment.
        services.programRunning = [this] { return programRunning; };
    }

    // The programs the flow started end with the test.
    ~Installation()
    {
        // A script that removes update.pending sleeps for two seconds, so it may still run when
        // the test ends. Only the pids still running are stopped.
        for (const qint64 pid : pids)
            if (services.processRunning(pid))
                services.stopProcess(pid);
    }

    void publish(const QString &version, bool starts = true)
    {
        // next keeps the exact served bytes, to compare with the installed file after an update.
        next = UpdateFiles::program(version, starts);
        UpdateFiles::publish(dir.file("served"), version, signer, next);
    }

    std::unique_ptr<UpdaterFlow> flow()
    {
        auto flow = std::make_unique<UpdaterFlow>(
            folder,
            UpdateSettings::make(server.address() + "version.ini", QString(),
                                 signer.publicKeyBase64()),
            dialogs, services);
        // Short waits and a one-second timeout keep each test quick. The trickling and endless
        // servers are given up within these limits.
        flow->setWaits(300, 5000);
        flow->setTimeout(1000);
        return flow;
    }

    // Runs Start and waits until the flow settles in a phase where the learner acts again.
    static void runUntilSettled(UpdaterFlow &flow, bool press = true)
    {
        // press=false only waits, for a flow that was already started.
        if (press)
            flow.start();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // GetNewVersionInfo and BeginUpdate are where a refused check or download leaves
                // the learner. Finished comes after an install, a rollback or leave().
                return flow.phase() == Phase::GetNewVersionInfo
                    || flow.phase() == Phase::BeginUpdate || flow.phase() == Phase::Finished;
            },
            15000));
    }

    TempDir dir;
    TestSigner signer;
    LoopbackServer server;
    UpdateFolder folder;
    // Declared after folder but only read in the constructor body, so it is set before it is
    // written to the program file.
    const QByteArray installed = UpdateFiles::program("6.4.8");
    QByteArray next;
    ScriptedDialogs dialogs;
    UpdaterFlow::Services services;
    QList<QByteArray> started;
    QList<qint64> pids;
    bool programRunning = false;
};

} // namespace

TEST(UpdaterFlowTest, AnUpdateInstallsAndStartsTheNewProgramAndKeepsTheOld)
{
    Installation in;
    // Two updates in a row on one installation. The second goes from 6.4.9 to 6.4.10, so the
    // caption shows the version installed before each run ("Version 6.4.8", then "Version 6.4.9"),
    // and oldProgram holds that run's previous bytes.
    for (const char *version : { "6.4.9", "6.4.10" }) {
        SCOPED_TRACE(version);
        const QByteArray before = TestFiles::read(in.folder.program());
        in.publish(version);
        // started and dialogs collect across passes, so each pass clears them to check only its
        // own run.
        in.started.clear();
        in.dialogs.shown.clear();
        auto flow = in.flow();
        Installation::runUntilSettled(*flow);
        EXPECT_EQ(flow->phase(), Phase::Finished) << in.dialogs.texts().join('|').toStdString();
        EXPECT_EQ(in.dialogs.texts(), QStringList { "Update Successfull!" });
        EXPECT_EQ(TestFiles::read(in.folder.program()), in.next);
        EXPECT_TRUE(QFileInfo(in.folder.program()).isExecutable());
        EXPECT_EQ(TestFiles::read(in.folder.oldProgram()), before);
        EXPECT_EQ(in.started, QList<QByteArray> { in.next });
        EXPECT_FALSE(QFileInfo::exists(in.folder.updateFile()));
        EXPECT_FALSE(in.folder.pending());
        EXPECT_EQ(flow->caption(),
                  "Version " + QString(version == QString("6.4.9") ? "6.4.8" : "6.4.9"));
    }
}

// The new script ends at once and leaves update.pending. The flow then puts the old program back
// and starts it, so started holds the new bytes, then the installed bytes.
TEST(UpdaterFlowTest, ANewProgramThatEndsAtOnceIsRolledBack)
{
    Installation in;
    in.publish("6.4.9", false);
    auto flow = in.flow();
    Installation::runUntilSettled(*flow);
    EXPECT_EQ(flow->phase(), Phase::Finished);
    EXPECT_EQ(TestFiles::read(in.folder.program()), in.installed);
    EXPECT_EQ(in.started, (QList<QByteArray> { in.next, in.installed }));
    ASSERT_EQ(in.dialogs.shown.size(), 1);
    EXPECT_TRUE(in.dialogs.shown[0].text.contains("put back"));
    EXPECT_FALSE(in.dialogs.texts().contains("Update Successfull!"));
    EXPECT_FALSE(in.folder.pending());
}

TEST(UpdaterFlowTest, RefusedUpdatesLeaveTheInstalledProgramAsItWas)
{
    struct Case
    {
        const char *name;
        std::function<void(Installation &)> arrange;
        Phase phase; // where the learner is left
        const char *message; // start of the message
        const char *reason; // part of it
    };
    // Each case breaks one thing. Every case must end with exactly one dialog, with the program
    // byte for byte as installed, and with no update file, no old copy and nothing started. The
    // hostile servers cover a reply that stalls and a version file that never ends, whose read is
    // capped.
    const Case cases[] = {
        { "a byte of the program changed",
          [](Installation &in) {
              // Changing one byte keeps the size as announced, so only the signature check can
              // refuse it.
              QByteArray changed = in.next;
              changed[changed.size() - 2] = '1';
              TestFiles::write(in.dir.file("served/glossarion-next"), changed);
          },
          Phase::BeginUpdate, "Can't download the new Version", "signature" },
        { "program cut short",
          [](Installation &in) {
              // The first 20 bytes are served against a Size that announces the whole file, so the
              // download is reported incomplete.
              TestFiles::write(in.dir.file("served/glossarion-next"), in.next.left(20));
          },
          Phase::BeginUpdate, "Can't download the new Version", "incomplete" },
        { "program larger than announced",
          [](Installation &in) {
              TestFiles::write(in.dir.file("served/glossarion-next"), in.next + "more");
          },
          Phase::BeginUpdate, "Can't download the new Version", "larger" },
        { "same version", [](Installation &in) { in.publish("6.4.8"); }, Phase::GetNewVersionInfo,
          "There is no new version on server!", "" },
        { "older version", [](Installation &in) { in.publish("6.3.99"); }, Phase::GetNewVersionInfo,
          "There is no new version on server!", "" },
        { "garbled version", [](Installation &in) { in.publish("6.5"); }, Phase::GetNewVersionInfo,
          "Can't get updating message", "version number" },
        { "no version file",
          [](Installation &in) { QFile::remove(in.dir.file("served/version.ini")); },
          Phase::GetNewVersionInfo, "Can't get updating message", "404" },
        { "program still running", [](Installation &in) { in.programRunning = true; },
          Phase::BeginUpdate, "Glossarion is still running", "" },
        // Hostile servers: given up within the stall time or at the limit.
        { "a server that trickles", [](Installation &in) { in.server.trickleMs = 100; },
          Phase::GetNewVersionInfo, "Can't get updating message", "stalled" },
        { "a version file without end", [](Installation &in) { in.server.endless = true; },
          Phase::GetNewVersionInfo, "Can't get updating message", "larger than 65536" },
    };
    // A new installation for each case, so served files, flags and server settings never carry
    // over.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Installation in;
        c.arrange(in);
        auto flow = in.flow();
        Installation::runUntilSettled(*flow);
        EXPECT_EQ(flow->phase(), c.phase);
        ASSERT_EQ(in.dialogs.shown.size(), 1) << in.dialogs.texts().join('|').toStdString();
        EXPECT_TRUE(in.dialogs.shown[0].text.startsWith(c.message))
            << in.dialogs.shown[0].text.toStdString();
        EXPECT_TRUE(in.dialogs.shown[0].text.contains(c.reason))
            << in.dialogs.shown[0].text.toStdString();
        EXPECT_EQ(TestFiles::read(in.folder.program()), in.installed);
        EXPECT_FALSE(QFileInfo::exists(in.folder.updateFile()));
        EXPECT_FALSE(QFileInfo::exists(in.folder.oldProgram()));
        EXPECT_TRUE(in.started.isEmpty());
    }
}

TEST(UpdaterFlowTest, AbortThenUpdateDownloadsAgain)
{
    Installation in;
    // The version file arrives; the program file's download hangs until aborted.
    in.server.silentPaths << "/glossarion-next";
    auto flow = in.flow();
    flow->start();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return in.server.requests.contains("/glossarion-next"); }, 10000));
    EXPECT_EQ(flow->phase(), Phase::Updating);
    EXPECT_EQ(flow->buttonText(), "Abort");
    // While Updating, the same call acts as Abort. It returns to BeginUpdate with the download
    // error and leaves the installed program untouched.
    flow->start();
    EXPECT_EQ(flow->phase(), Phase::BeginUpdate);
    EXPECT_EQ(flow->buttonText(), "Update");
    EXPECT_EQ(in.dialogs.texts(), QStringList { "Can't download the new Version" });
    EXPECT_EQ(TestFiles::read(in.folder.program()), in.installed);

    // With the path answered again, the next Update must fetch the program anew and finish.
    in.server.silentPaths.clear();
    in.dialogs.shown.clear();
    Installation::runUntilSettled(*flow);
    EXPECT_EQ(flow->phase(), Phase::Finished);
    EXPECT_EQ(in.dialogs.texts(), QStringList { "Update Successfull!" });
    EXPECT_EQ(TestFiles::read(in.folder.program()), in.next);
}

TEST(UpdaterFlowTest, NothingIsFetchedIntoAFolderThatCannotBeWritten)
{
    Installation in;
    ScriptedDialogs dialogs;
    // A folder that does not exist cannot be written, so start() refuses before any request is
    // made.
    UpdaterFlow flow(UpdateFolder(in.dir.file("missing")),
                     UpdateSettings::make(in.server.address() + "version.ini", QString(),
                                          in.signer.publicKeyBase64()),
                     dialogs, in.services);
    flow.start();
    // Phase and dialog are checked right after the call, because the refusal happens during
    // start() itself.
    EXPECT_EQ(flow.phase(), Phase::GetNewVersionInfo);
    EXPECT_EQ(dialogs.texts(),
              QStringList { "Unable to create files in the Glossarion programs folder." });
    // The 50 ms wait gives a stray request time to reach the server, so an empty log shows that
    // none was sent.
    QTest::qWait(50);
    EXPECT_TRUE(in.server.requests.isEmpty());
}

TEST(UpdaterFlowTest, LeavingBeforeAnInstallStartsTheInstalledProgramAgain)
{
    // After "There is no new version on server!": the program that ended for the update runs
    // again.
    {
        Installation in;
        in.publish("6.4.8");
        auto flow = in.flow();
        Installation::runUntilSettled(*flow);
        // After the no-new-version dialog the flow may be left. Leaving starts the installed
        // program and finishes the flow.
        ASSERT_TRUE(flow->canLeave());
        flow->leave();
        EXPECT_EQ(in.started, QList<QByteArray> { in.installed });
        EXPECT_EQ(flow->phase(), Phase::Finished);
        // A second leave() must not start the program again.
        flow->leave(); // once only
        EXPECT_EQ(in.started.size(), 1);
    }
    // During the program's download: the download stops and leaves nothing behind.
    {
        Installation in;
        in.server.silentPaths << "/glossarion-next";
        auto flow = in.flow();
        flow->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return in.server.requests.contains("/glossarion-next"); },
                                    10000));
        ASSERT_EQ(flow->phase(), Phase::Updating);
        // Leaving during the hanging download cancels it silently: no dialog is shown, no update
        // file remains, and the installed program starts again.
        flow->leave();
        EXPECT_EQ(in.started, QList<QByteArray> { in.installed });
        EXPECT_EQ(TestFiles::read(in.folder.program()), in.installed);
        EXPECT_FALSE(QFileInfo::exists(in.folder.updateFile()));
        EXPECT_TRUE(in.dialogs.shown.isEmpty());
    }
    // The program still runs (the utility was started beside it): it is not started twice.
    {
        Installation in;
        // The flag says the program never ended, so leaving must not start a second copy.
        in.programRunning = true;
        auto flow = in.flow();
        Installation::runUntilSettled(*flow);
        flow->leave();
        EXPECT_TRUE(in.started.isEmpty());
    }
}

TEST(UpdaterFlowTest, WhileInstallingTheUtilityCannotBeLeft)
{
    Installation in;
    in.programRunning = true; // the program has not ended yet: the flow waits to install
    auto flow = in.flow();
    // Longer waits than flow() sets keep the flow in Installing while the checks below run.
    flow->setWaits(20000, 5000);
    flow->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow->phase() == Phase::Installing; }, 15000));
    EXPECT_FALSE(flow->canLeave());
    // leave() is refused while installing: the phase does not change and nothing is started.
    flow->leave();
    EXPECT_EQ(flow->phase(), Phase::Installing);
    EXPECT_TRUE(in.started.isEmpty());

    // The program ends; the install and its watch run to their end.
    in.programRunning = false;
    // The flow was started above, so this only waits.
    Installation::runUntilSettled(*flow, false);
    EXPECT_EQ(flow->phase(), Phase::Finished);
    EXPECT_EQ(in.started, QList<QByteArray> { in.next });
    EXPECT_EQ(in.dialogs.texts(), QStringList { "Update Successfull!" });
}
