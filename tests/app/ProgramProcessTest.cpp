// The glossarion program started as a process: its command line and its one running copy.
#include "support/TempDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct Finished
{
    int exitCode = -1;
    QString out;
    QString err;
};

struct ProgramProcessTest : ::testing::Test
{
    TempDir home;

    // A learner of its own: configuration and runtime folders inside the test's folder.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.file(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.file(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.file(QStringLiteral("run")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("GLOSSARION_STARTUP_MARK"));
        return env;
    }

    void SetUp() override
    {
        QDir().mkpath(home.file(QStringLiteral("run")));
        QFile::setPermissions(home.file(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void start(QProcess &process, const QStringList &arguments = {}) const
    {
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(home.path());
        process.start(QStringLiteral(GLOSSARION_PROGRAM), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    Finished run(const QStringList &arguments) const
    {
        QProcess process;
        start(process, arguments);
        Finished result;
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // The running copy listens once its socket appears in the runtime folder.
    bool waitForListening() const
    {
        const QDir run(home.file(QStringLiteral("run")));
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (!run.entryList({ QStringLiteral("org.glossarion.Glossarion-*") }, QDir::System)
                     .isEmpty())
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    static void stop(QProcess &process)
    {
        process.kill();
        process.waitForFinished();
    }
};

TEST_F(ProgramProcessTest, VersionAndHelpPrintAndEndUnknownOptionsEndWithStatusTwo)
{
    const Finished version = run({ QStringLiteral("--version") });
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("Glossarion "))) << version.out.toStdString();

    const Finished help = run({ QStringLiteral("--help") });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--version"))) << help.out.toStdString();

    const struct
    {
        QStringList arguments;
        const char *said;
    } wrong[] = {
        { { QStringLiteral("--bogus") }, "Unknown option 'bogus'" },
        { { QStringLiteral("-x") }, "Unknown option 'x'" },
        { { QStringLiteral("words.csv") }, "unexpected argument 'words.csv'" },
    };
    for (const auto &c : wrong) {
        const Finished r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.said;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.said))) << r.err.toStdString();
    }
    // Nothing was started: no lock was taken.
    EXPECT_FALSE(QDir(home.file(QStringLiteral("config"))).exists());
}

TEST_F(ProgramProcessTest, ASecondStartHandsOverAndEndsAndACrashedCopysLockIsTakenOver)
{
    // Without an installation the first copy stops at start-up's message, still running and
    // holding the lock, which is all this test needs of it.
    QProcess first;
    start(first);
    ASSERT_TRUE(waitForListening());

    const Finished second = run({});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // A copy that crashes leaves its lock file; the next start takes it over and runs.
    ::kill(pid_t(first.processId()), SIGKILL);
    first.waitForFinished();
    QProcess next;
    start(next);
    EXPECT_TRUE(waitForListening());
    EXPECT_FALSE(next.waitForFinished(300)); // it runs rather than handing over to nobody
    const Finished third = run({});
    EXPECT_EQ(third.exitCode, 0);
    stop(next);
}

} // namespace
