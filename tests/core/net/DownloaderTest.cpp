// Downloads from a server on 127.0.0.1: the file arrives whole or not at all.
#include "core/net/Downloader.h"
#include "support/LoopbackServer.h"

#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One download's result: finished is set by the finished signal and failure by the failed signal;
// both keep their defaults if neither signal fires.
struct Outcome
{
    bool finished = false;
    QString failure;
};

// Connects to both signals before start(), so a failure reported inside start() is still recorded.
// It then runs the event loop for up to 10 s until either signal sets done.
Outcome download(Downloader &downloader, const QString &url, const QString &file)
{
    Outcome outcome;
    bool done = false;
    // The connections are scoped to this object and end at return, so a Downloader reused across
    // calls never writes to a finished call's local variables.
    QObject context;
    QObject::connect(&downloader, &Downloader::finished, &context, [&] {
        outcome.finished = true;
        done = true;
    });
    QObject::connect(&downloader, &Downloader::failed, &context, [&](const QString &reason) {
        outcome.failure = reason;
        done = true;
    });
    // If start() refuses, nothing is waited for; the outcome holds whatever failed reported during
    // the call.
    if (downloader.start(QUrl(url), file)) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    }
    return outcome;
}

} // namespace

TEST(DownloaderTest, AFileArrivesWholeAlsoAfterARedirect)
{
    TempDir dir;
    QByteArray body;
    // The body is "0,1,2,…,19999,", about 109 kB, large enough to arrive in several pieces.
    for (int i = 0; i < 20000; ++i)
        body += QByteArray::number(i) + ',';
    TestFiles::write(dir.file("served/pack.zip"), body);
    LoopbackServer server(dir.file("served"));
    for (const QString &path : { QStringLiteral("pack.zip"), QStringLiteral("moved/pack.zip") }) {
        SCOPED_TRACE(path.toStdString());
        Downloader downloader;
        QSignalSpy progress(&downloader, &Downloader::progress);
        // Both paths end in "pack.zip", so both rounds write got/pack.zip. Removing it first means
        // the contents checked below come from this round.
        const QString target = dir.file("got/" + path.section('/', -1));
        QFile::remove(target);
        const Outcome outcome = download(downloader, server.address() + path, target);
        EXPECT_TRUE(outcome.finished) << outcome.failure.toStdString();
        EXPECT_EQ(TestFiles::read(target), body);
        ASSERT_FALSE(progress.isEmpty());
        // The first argument of the last progress report must equal the whole body's size.
        EXPECT_EQ(progress.last().at(0).toLongLong(), body.size());
    }
    // The moved path costs two requests: the path itself, then /pack.zip again as the answer to
    // it.
    EXPECT_EQ(server.requests, (QStringList { "/pack.zip", "/moved/pack.zip", "/pack.zip" }));
}

TEST(DownloaderTest, FailuresLeaveTheTargetAsItWas)
{
    TempDir dir;
    TestFiles::write(dir.file("served/pack.zip"), QByteArray(50000, 'x'));
    // The server's behaviour for one failing download, and the text its failure must contain. An
    // empty reason matches any text, so "body cut short" checks only that some failure was
    // reported.
    struct Case
    {
        const char *name;
        const char *path;
        bool truncate;
        bool silent;
        bool refused;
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
        // A fresh server for each case, so truncate and silent never carry over to the next case.
        LoopbackServer server(dir.file("served"));
        server.truncate = c.truncate;
        server.silent = c.silent;
        // The refused case goes to closedPort() instead of the server.
        const QString base = c.refused ? QStringLiteral("http://127.0.0.1:%1/").arg(closedPort())
                                       : server.address();
        const QString target = dir.file("got/pack.zip");
        // A target that already exists, so each case can show that a failed download leaves it
        // untouched.
        TestFiles::write(target, "earlier");
        Downloader downloader;
        // A short timeout so the silent server's case fails well inside download()'s 10 s wait.
        downloader.setTimeout(300);
        const Outcome outcome = download(downloader, base + c.path, target);
        EXPECT_FALSE(outcome.finished);
        EXPECT_FALSE(outcome.failure.isEmpty());
        EXPECT_TRUE(outcome.failure.contains(QLatin1String(c.reason), Qt::CaseInsensitive))
            << outcome.failure.toStdString();
        EXPECT_EQ(TestFiles::read(target), QByteArray("earlier"));
        // Hidden files are listed too, so a dot-named partial file beside the target would show up
        // here.
        EXPECT_EQ(QDir(dir.file("got")).entryList(QDir::Files | QDir::Hidden),
                  QStringList { "pack.zip" });
    }
}

TEST(DownloaderTest, OnlyWebAddressesAreFetched)
{
    TempDir dir;
    Downloader downloader;
    QSignalSpy failed(&downloader, &Downloader::failed);
    // A file: address is refused inside start(): it returns false, failed fires exactly once and
    // no file is made.
    EXPECT_FALSE(downloader.start(QUrl("file:///etc/hostname"), dir.file("x")));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_FALSE(QFile::exists(dir.file("x")));
}

TEST(DownloaderTest, SecurePolicyAcceptsHttpsAndLoopbackHttpOnly)
{
    struct Case
    {
        const char *address;
        bool allowed;
    };
    const Case cases[] = {
        { "https://www.glossarion.example/downloads/updates/642/version.ini", true },
        { "http://127.0.0.1:8080/version.ini", true },
        { "http://127.5.6.7/version.ini", true },
        { "http://[::1]:8080/version.ini", true },
        { "http://www.glossarion.example/version.ini", false },
        { "http://localhost/version.ini", false }, // a name, not a loopback literal
        { "http://128.0.0.1/version.ini", false },
        { "ftp://127.0.0.1/version.ini", false },
        { "file:///etc/hostname", false },
        { "https:///no-host", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Downloader::secureAddress(QUrl(c.address)), c.allowed) << c.address;

    struct Redirect
    {
        const char *from;
        const char *to;
        bool allowed;
    };
    // https may redirect to https but not down to http. Loopback http may move to loopback in
    // either address family, or from https, but may not leave for a remote host.
    const Redirect redirects[] = {
        { "https://a.example/v.ini", "https://b.example/v.ini", true },
        { "https://a.example/v.ini", "http://a.example/v.ini", false },
        { "http://127.0.0.1:1/v.ini", "http://127.0.0.1:2/v.ini", true },
        { "http://127.0.0.1:1/v.ini", "http://[::1]:2/v.ini", true },
        { "http://127.0.0.1:1/v.ini", "https://b.example/v.ini", false },
        { "https://a.example/v.ini", "http://127.0.0.1/v.ini", true },
    };
    for (const Redirect &r : redirects)
        EXPECT_EQ(Downloader::secureRedirect(QUrl(r.from), QUrl(r.to)), r.allowed)
            << r.from << " -> " << r.to;
}

TEST(DownloaderTest, SecurePolicyFetchesFromLoopbackAndRefusesOtherRedirectsAndHttp)
{
    TempDir dir;
    TestFiles::write(dir.file("served/version.ini"), "[update]\nVersion=1.2.3\n");
    for (const bool ipv6 : { false, true }) {
        SCOPED_TRACE(ipv6 ? "::1" : "127.0.0.1");
        LoopbackServer server(dir.file("served"), ipv6);
        server.redirects.insert("/away", "http://www.glossarion.example/version.ini");
        // address() ends in '/', so this sends /near to the same server's version.ini.
        server.redirects.insert("/near", server.address() + "version.ini");
        Downloader downloader;
        downloader.setAddressPolicy(Downloader::AddressPolicy::Secure);
        const QString target = dir.file("got/version.ini");
        QFile::remove(target);
        Outcome outcome = download(downloader, server.address() + "near", target);
        EXPECT_TRUE(outcome.finished) << outcome.failure.toStdString();

        QFile::remove(target);
        // The redirect to remote http must fail with "refused" and leave no target file behind.
        outcome = download(downloader, server.address() + "away", target);
        EXPECT_FALSE(outcome.finished);
        EXPECT_TRUE(outcome.failure.contains("refused")) << outcome.failure.toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
    Downloader downloader;
    downloader.setAddressPolicy(Downloader::AddressPolicy::Secure);
    QSignalSpy failed(&downloader, &Downloader::failed);
    // Remote plain http is refused in start() itself, reported by one failed signal.
    EXPECT_FALSE(downloader.start(QUrl("http://www.glossarion.example/x"), dir.file("x")));
    EXPECT_EQ(failed.size(), 1);
}

TEST(DownloaderTest, ABodyOverTheMaximumFailsAnnouncedOrNot)
{
    TempDir dir;
    TestFiles::write(dir.file("served/big"), QByteArray(200000, 'b'));
    TestFiles::write(dir.file("served/fits"), QByteArray(1000, 'f'));
    LoopbackServer server(dir.file("served"));
    Downloader downloader;
    // The 1000-byte file must pass and the 200000-byte one must fail, so a body exactly at the
    // maximum is accepted.
    downloader.setMaximumSize(1000);
    Outcome outcome = download(downloader, server.address() + "fits", dir.file("got/fits"));
    EXPECT_TRUE(outcome.finished) << outcome.failure.toStdString();
    outcome = download(downloader, server.address() + "big", dir.file("got/big"));
    EXPECT_FALSE(outcome.finished);
    EXPECT_TRUE(outcome.failure.contains("larger than 1000")) << outcome.failure.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file("got/big")));
}

// Hostile servers on loopback: one that trickles a byte now and then, one whose body never ends
// (announced as too long, or not announced at all), one slower than the deadline. Each is given
// up with a reason, the target stays as it was and nothing partial is left beside it.
TEST(DownloaderTest, StalledTricklingAndOverLongTransfersAreGivenUp)
{
    TempDir dir;
    TestFiles::write(dir.file("served/pack.zip"), QByteArray(100000, 'p'));
    // 1 << 20 is 1048576, the number the expected failure texts quote.
    constexpr qint64 Limit = 1 << 20;
    struct Case
    {
        const char *name;
        int trickleMs;
        int trickleBytes;
        bool endless;
        qint64 announced;
        qint64 maximum;
        qint64 deadlineMs;
        const char *reason;
    };
    // In the last case, 100000 bytes at 2048 per 20 ms need about 49 sends, roughly 980 ms, which
    // is well past the 400 ms deadline.
    const Case cases[] = {
        { "a byte every 50 ms", 50, 1, false, -1, 0, 60000, "stalled" },
        { "announced longer than the limit", 0, 0, true, 1LL << 40, Limit, 60000,
          "larger than 1048576" },
        { "endless without a length", 0, 0, true, -1, Limit, 60000, "larger than 1048576" },
        { "moving, but past the deadline", 20, 2048, false, -1, 0, 400, "took longer" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(dir.file("served"));
        server.trickleMs = c.trickleMs;
        server.trickleBytes = c.trickleBytes;
        server.endless = c.endless;
        server.announcedLength = c.announced;
        const QString target = dir.file("got/pack.zip");
        TestFiles::write(target, "earlier");
        Downloader downloader;
        // The same timeout for every case, so each case differs only in the server's behaviour,
        // the deadline and the maximum.
        downloader.setTimeout(600);
        downloader.setDeadline(c.deadlineMs);
        downloader.setMaximumSize(c.maximum);
        const Outcome outcome = download(downloader, server.address() + "pack.zip", target);
        EXPECT_FALSE(outcome.finished);
        EXPECT_TRUE(outcome.failure.contains(QLatin1String(c.reason)))
            << outcome.failure.toStdString();
        EXPECT_EQ(TestFiles::read(target), QByteArray("earlier"));
        EXPECT_EQ(QDir(dir.file("got")).entryList(QDir::Files | QDir::Hidden),
                  QStringList { "pack.zip" });
        // With no length announced, the download can only stop once the limit is passed. The
        // server may still get up to 16 MiB beyond it into buffers.
        if (c.maximum > 0 && c.announced < 0) {
            // Stopped at the limit: the server got no further than the network's buffers
            // beyond it.
            EXPECT_LT(server.bodyBytesSent, c.maximum + 16 * Limit);
        }
        // The announced 1 << 40 exceeds the limit, so under 16 MiB of body may have been sent
        // before the refusal.
        if (c.announced > c.maximum && c.maximum > 0) {
            // Refused on the length announced, before most of the body was even sent.
            EXPECT_LT(server.bodyBytesSent, 16 * Limit);
        }
    }
}

// fromSettings takes the stall and deadline settings as text, with surrounding spaces trimmed. "
// 45 " gives 45000, so stall counts seconds; "10" gives 600000 = 10 × 60000, so the deadline
// counts minutes. Empty, zero, negative, non-numeric and fractional values fall back to 20000 ms
// and 3600000 ms.
TEST(DownloaderTest, LimitsComeFromTheSettingsWithDefaults)
{
    using Limits = Downloader::Limits;
    EXPECT_EQ(Limits::fromSettings({}, {}).stallMs, 20000);
    EXPECT_EQ(Limits::fromSettings({}, {}).deadlineMs, 3600000);
    EXPECT_EQ(Limits::fromSettings(" 45 ", "10").stallMs, 45000);
    EXPECT_EQ(Limits::fromSettings("45", "10").deadlineMs, 600000);
    for (const char *bad : { "0", "-5", "x", "1.5" }) {
        EXPECT_EQ(Limits::fromSettings(bad, bad).stallMs, 20000) << bad;
        EXPECT_EQ(Limits::fromSettings(bad, bad).deadlineMs, 3600000) << bad;
    }
}
