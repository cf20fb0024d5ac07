#include "core/util/SingleInstance.h"

#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Outcome = SingleInstance::Outcome;

// A later start in its own thread, as a second process would make it, while this thread's event
// loop lets the running copy answer.
Outcome startLater(const QString &folder, const QString &socket, int timeoutMs = 2000)
{
    std::atomic<bool> done = false;
    Outcome outcome = Outcome::LockFailed;
    std::thread later([&] {
        SingleInstance instance(folder, socket);
        outcome = instance.start(timeoutMs);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    later.join();
    return outcome;
}

struct SingleInstanceTest : ::testing::Test
{
    TempDir dir;
    QString folder = dir.file(QStringLiteral("config"));
    QString socket = dir.file(QStringLiteral("socket"));
};

TEST_F(SingleInstanceTest, LaterStartsHandOverToTheRunningCopyWhichIsAskedForward)
{
    SingleInstance first(folder, socket);
    int requests = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++requests; });
    ASSERT_EQ(first.start(), Outcome::First);
    EXPECT_TRUE(QFile::exists(SingleInstance::lockFilePath(folder)));

    EXPECT_EQ(startLater(folder, socket), Outcome::HandedOver);
    EXPECT_EQ(startLater(folder, socket), Outcome::HandedOver);
    EXPECT_EQ(requests, 2);
    // The running copy still holds the lock after answering.
    QLockFile other(SingleInstance::lockFilePath(folder));
    other.setStaleLockTime(0);
    EXPECT_FALSE(other.tryLock(0));
}

TEST_F(SingleInstanceTest, TheLockIsFreeAgainWhenTheRunningCopyEnds)
{
    {
        SingleInstance first(folder, socket);
        ASSERT_EQ(first.start(), Outcome::First);
    }
    EXPECT_FALSE(QFile::exists(SingleInstance::lockFilePath(folder)));
    SingleInstance next(folder, socket);
    EXPECT_EQ(next.start(), Outcome::First);
}

TEST_F(SingleInstanceTest, AHolderThatDoesNotAnswerIsReportedAndNeverJoinedAsSecondWriter)
{
    // A copy that holds the lock but does not listen (hung, or still starting beyond the wait).
    QDir().mkpath(folder);
    QLockFile held(SingleInstance::lockFilePath(folder));
    ASSERT_TRUE(held.tryLock(0));

    QElapsedTimer timer;
    timer.start();
    SingleInstance later(folder, socket);
    EXPECT_EQ(later.start(300), Outcome::NoAnswer);
    EXPECT_GE(timer.elapsed(), 250); // it waited for an answer before giving up
    EXPECT_TRUE(held.isLocked());

    // A socket that accepts but never answers is no hand-over either.
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(socket));
    EXPECT_EQ(startLater(folder, socket, 300), Outcome::NoAnswer);
}

TEST_F(SingleInstanceTest, ALockAndSocketLeftByACrashedCopyAreTakenOver)
{
    // The lock file of a process that has ended, and its socket file still on disk.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    QDir().mkpath(folder);
    {
        QFile lock(SingleInstance::lockFilePath(folder));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(deadPid) + "\nglossarion\n\n");
    }
    {
        // A file left where the socket was (listening on it fails until it is removed).
        QFile leftover(socket);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }

    SingleInstance first(folder, socket);
    ASSERT_EQ(first.start(), Outcome::First);
    EXPECT_EQ(startLater(folder, socket), Outcome::HandedOver);
}

TEST_F(SingleInstanceTest, AFolderThatCannotHoldTheLockIsAnError)
{
    QFile blocker(folder); // a file where the configuration folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SingleInstance instance(folder, socket);
    EXPECT_EQ(instance.start(300), Outcome::LockFailed);
}

TEST(SingleInstanceSocketTest, TheSocketIsNamedByTheIdAndDiffersPerConfigurationFolder)
{
    const QString a = SingleInstance::socketPathFor(QStringLiteral("org.example.App"),
                                                    QStringLiteral("/home/a/.config/App"));
    const QString b = SingleInstance::socketPathFor(QStringLiteral("org.example.App"),
                                                    QStringLiteral("/home/b/.config/App"));
    EXPECT_NE(a, b);
    EXPECT_EQ(a,
              SingleInstance::socketPathFor(QStringLiteral("org.example.App"),
                                            QStringLiteral("/home/a/.config/App/")));
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(QStringLiteral("org.example.App-")));
    EXPECT_LT(a.toUtf8().size(), 100); // within the length of a Unix socket address
}

} // namespace
