// Downloads from a server on 127.0.0.1: the file arrives whole or not at all.
#include "languages/Downloader.h"
#include "languages/LoopbackServer.h"

#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// finished is set only by the finished signal and failure only by failed. If start refuses and
// emits nothing, both keep their defaults: false and an empty text.
struct Outcome
{
    bool finished = false;
    QString failure;
};

// Both handlers are connected before start is called, so a failed signal emitted inside start is
// still caught. The wait runs only when start returns true, for at most ten seconds. EXPECT rather
// than ASSERT lets a timed-out wait still return the outcome it has.
Outcome download(Downloader &downloader, const QString &url, const QString &file)
{
    Outcome outcome;
    bool done = false;
    // The connections are tied to this local object and end with it. Later signals can then no
    // longer reach lambdas that capture locals of this call.
    QObject context;
    QObject::connect(&downloader, &Downloader::finished, &context, [&] {
        outcome.finished = true;
        done = true;
    });
    QObject::connect(&downloader, &Downloader::failed, &context, [&](const QString &reason) {
        outcome.failure = reason;
        done = true;
    });
    if (downloader.start(QUrl(url), file)) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    }
    return outcome;
}

} // namespace

// The body is the numbers 0 to 19999, each followed by a comma. A lost, repeated or reordered
// chunk therefore changes the bytes. The second path is answered with a redirect, which the
// request list at the end shows as "/moved/pack.zip" followed by a second "/pack.zip".
TEST(DownloaderTest, AFileArrivesWholeAlsoAfterARedirect)
{
    TempDir dir;
    QByteArray body;
    for (int i = 0; i < 20000; ++i)
        body += QByteArray::number(i) + ',';
    TestFiles::write(dir.file("served/pack.zip"), body);
    LoopbackServer server(dir.file("served"));
    for (const QString &path : { QStringLiteral("pack.zip"), QStringLiteral("moved/pack.zip") }) {
        SCOPED_TRACE(path.toStdString());
        Downloader downloader;
        QSignalSpy progress(&downloader, &Downloader::progress);
        // Both runs write got/pack.zip. Removing it first keeps the file left by the first run
        // from passing the second.
        const QString target = dir.file("got/" + path.section('/', -1));
        QFile::remove(target);
        const Outcome outcome = download(downloader, server.address() + path, target);
        EXPECT_TRUE(outcome.finished) << outcome.failure.toStdString();
        EXPECT_EQ(TestFiles::read(target), body);
        ASSERT_FALSE(progress.isEmpty());
        // The first argument of the last progress signal must equal the full body size.
        EXPECT_EQ(progress.last().at(0).toLongLong(), body.size());
    }
    EXPECT_EQ(server.requests, (QStringList { "/pack.zip", "/moved/pack.zip", "/pack.zip" }));
}

// Each failure starts with a target holding "earlier". Afterwards it must still hold exactly that,
// and no other file may be in the folder.
TEST(DownloaderTest, FailuresLeaveTheTargetAsItWas)
{
    TempDir dir;
    TestFiles::write(dir.file("served/pack.zip"), QByteArray(50000, 'x'));
    struct Case
    {
        const char *name;
        const char *path;
        bool truncate;
        bool silent;
        bool refused;
        // It is matched case-insensitively as a substring, so the empty reason of the cut-short
        // case accepts any non-empty failure text.
        const char *reason; // part of the failure text
    };
    const Case cases[] = {
        { "not found", "missing.zip", false, false, false, "404" },
        { "refused connection", "pack.zip", false, false, true, "refused" },
        { "body cut short", "pack.zip", true, false, false, "" },
        { "no answer", "pack.zip", false, true, false, "timed out" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(dir.file("served"));
        server.truncate = c.truncate;
        server.silent = c.silent;
        // For the refused case the URL points at closedPort() instead of the server, so the
        // connection itself fails.
        const QString base = c.refused ? QStringLiteral("http://127.0.0.1:%1/").arg(closedPort())
                                       : server.address();
        const QString target = dir.file("got/pack.zip");
        TestFiles::write(target, "earlier");
        Downloader downloader;
        // A 300 ms timeout lets the silent case fail well inside the ten-second wait in download.
        downloader.setTimeout(300);
        const Outcome outcome = download(downloader, base + c.path, target);
        EXPECT_FALSE(outcome.finished);
        EXPECT_FALSE(outcome.failure.isEmpty());
        EXPECT_TRUE(outcome.failure.contains(QLatin1String(c.reason), Qt::CaseInsensitive))
            << outcome.failure.toStdString();
        EXPECT_EQ(TestFiles::read(target), QByteArray("earlier"));
        // QDir::Hidden makes dot-files count as well, so a leftover partial file of any name fails
        // the check.
        EXPECT_EQ(QDir(dir.file("got")).entryList(QDir::Files | QDir::Hidden),
                  QStringList { "pack.zip" });
    }
}

// A file URL is turned down inside start: it returns false, emits failed exactly once and creates
// nothing.
TEST(DownloaderTest, OnlyWebAddressesAreFetched)
{
    TempDir dir;
    Downloader downloader;
    QSignalSpy failed(&downloader, &Downloader::failed);
    EXPECT_FALSE(downloader.start(QUrl("file:///etc/hostname"), dir.file("x")));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_FALSE(QFile::exists(dir.file("x")));
}
