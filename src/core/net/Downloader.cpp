/*
 * Downloads one URL into a local file through QSaveFile, so the file appears only when the
 * transfer completes. start() checks the address, opens the save file, issues a GET and starts a
 * periodic progress check. onReadyRead() streams data to disk under a size cap, onRedirected()
 * vets redirects under the Secure policy, checkProgress() enforces the deadline and the stall
 * rule, and onFinished() checks status, error and length before committing. Every failure goes
 * through fail(), which cancel()s (aborting the reply and discarding the partial file) before
 * emitting failed.
 */
#include "core/net/Downloader.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// How much the network thread may read ahead of what is written to disk.
constexpr qint64 ReadBufferBytes = 256 * 1024;
// The check timer fires this many times per stall time; e.g. stallMs 30000 gives a check every
// 7500 ms.
constexpr int ChecksPerStall = 4;

} // namespace

Downloader::Downloader(QObject *parent)
    : QObject(parent)
{
    connect(&m_stallCheck, &QTimer::timeout, this, &Downloader::checkProgress);
}

// Unparsable, non-positive or out-of-range values keep the Limits defaults; e.g. " 90 " gives
// stallMs 90000, while "0" is ignored. Stall may be at most a day, the deadline at most a week.
Downloader::Limits Downloader::Limits::fromSettings(const QString &stallSeconds,
                                                    const QString &deadlineMinutes)
{
    Limits limits;
    bool ok = false;
    const int stall = stallSeconds.trimmed().toInt(&ok);
    if (ok && stall > 0 && stall <= 24 * 3600)
        limits.stallMs = stall * 1000;
    const int deadline = deadlineMinutes.trimmed().toInt(&ok);
    if (ok && deadline > 0 && deadline <= 7 * 24 * 60)
        limits.deadlineMs = qint64(deadline) * 60 * 1000;
    return limits;
}

void Downloader::setLimits(const Limits &limits)
{
    m_limits = limits;
}

Downloader::~Downloader()
{
    cancel();
}

namespace {

bool loopbackLiteral(const QUrl &url)
{
    QHostAddress host;
    return host.setAddress(url.host()) && host.isLoopback();
}

} // namespace

bool Downloader::secureAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https")
        || (scheme == QLatin1String("http") && loopbackLiteral(url));
}

bool Downloader::secureRedirect(const QUrl &from, const QUrl &to)
{
    if (!secureAddress(to))
        return false;
    // A redirect from a loopback server may only lead to another loopback address, even when the
    // new address is https.
    return !loopbackLiteral(from) || loopbackLiteral(to);
}

bool Downloader::start(const QUrl &url, const QString &localFile)
{
    // Starting a new download drops any one already running together with its partial file.
    cancel();
    m_localFile = localFile;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        fail(QStringLiteral("%1 is not a web address").arg(url.toDisplayString()));
        return false;
    }
    if (m_policy == AddressPolicy::Secure && !secureAddress(url)) {
        fail(QStringLiteral("%1 is not a secure (https) address").arg(url.toDisplayString()));
        return false;
    }
    QDir().mkpath(QFileInfo(localFile).absolutePath());
    m_file = std::make_unique<QSaveFile>(localFile);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString reason = m_file->errorString();
        m_file.reset();
        fail(
            QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(localFile), reason));
        return false;
    }
    QNetworkRequest request(url);
    // Under Secure every redirect waits until onRedirected() emits redirectAllowed; otherwise Qt
    // follows it by itself, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         m_policy == AddressPolicy::Secure
                             ? QNetworkRequest::UserVerifiedRedirectPolicy
                             : QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    // A server that never answers at all is also caught by Qt's own timer.
    request.setTransferTimeout(m_limits.stallMs);
    m_reply = m_network.get(request);
    m_reply->setReadBufferSize(ReadBufferBytes);
    m_received = 0;
    // The initial 0 is the baseline for the first stall window.
    m_samples = { 0 };
    m_elapsed.start();
    // max() keeps the interval at 1 ms or more when stallMs is below ChecksPerStall.
    m_stallCheck.start(std::max(m_limits.stallMs / ChecksPerStall, 1));
    connect(m_reply, &QNetworkReply::readyRead, this, &Downloader::onReadyRead);
    connect(m_reply, &QNetworkReply::redirected, this, &Downloader::onRedirected);
    // Content-Length is checked as soon as headers arrive, so an oversized file is refused before
    // its body is read.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_reply)
            tooLarge(m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(m_reply, &QNetworkReply::downloadProgress, this, &Downloader::progress);
    connect(m_reply, &QNetworkReply::finished, this, &Downloader::onFinished);
    return true;
}

void Downloader::cancel()
{
    m_stallCheck.stop();
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        // Disconnecting before abort() keeps onFinished() from treating the abort as a timeout;
        // deleteLater() is used because cancel() may run inside one of the reply's own signals.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
}

void Downloader::onRedirected(const QUrl &target)
{
    if (!m_reply || m_policy != AddressPolicy::Secure)
        return; // Qt follows the redirect by itself
    // Without redirectAllowed Qt does not follow the redirect, and fail() aborts the reply.
    if (!secureRedirect(m_reply->url(), target)) {
        fail(QStringLiteral("%1: redirect to %2 refused")
                 .arg(m_reply->url().toDisplayString(), target.toDisplayString()));
        return;
    }
    emit m_reply->redirectAllowed();
}

bool Downloader::tooLarge(qint64 bytes)
{
    // A limit of 0 or less means no limit; a missing Content-Length reads as 0 and passes.
    if (m_maximumSize <= 0 || bytes <= m_maximumSize || !m_reply)
        return false;
    fail(QStringLiteral("%1: larger than %2 bytes")
             .arg(m_reply->url().toDisplayString())
             .arg(m_maximumSize));
    return true;
}

void Downloader::onReadyRead()
{
    if (!m_reply || !m_file)
        return;
    const QByteArray data = m_reply->readAll();
    // A chunk that would go past the limit is refused as a whole, before any of it is written.
    if (tooLarge(m_received + data.size()))
        return;
    m_received += data.size();
    if (m_file->write(data) != data.size())
        fail(QStringLiteral("cannot write %1: %2")
                 .arg(QDir::toNativeSeparators(m_localFile), m_file->errorString()));
}

void Downloader::checkProgress()
{
    if (!m_reply)
        return;
    const QString address = m_reply->url().toDisplayString();
    // m_elapsed runs from start(), so the deadline covers the whole transfer, redirects included.
    if (m_elapsed.elapsed() >= m_limits.deadlineMs) {
        fail(QStringLiteral("%1: the transfer took longer than %2 s and was given up")
                 .arg(address)
                 .arg(m_limits.deadlineMs / 1000));
        return;
    }
    m_samples.append(m_received);
    // With the initial 0 plus ChecksPerStall samples, the oldest one is exactly one stall time
    // older than the newest.
    if (m_samples.size() <= ChecksPerStall)
        return;
    // The bytes of the last stall time: the oldest sample is one stall time old.
    const qint64 moved = m_received - m_samples.takeFirst();
    if (moved < MinimumProgressBytes)
        fail(QStringLiteral("%1: timed out, the transfer stalled (less than %2 bytes in %3 s)")
                 .arg(address)
                 .arg(MinimumProgressBytes)
                 .arg(double(m_limits.stallMs) / 1000.0));
}

void Downloader::onFinished()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    // Qt's transfer timeout, set in start(), shows up as either of these; cancel() disconnects
    // first, so its own abort never reaches here.
    if (reply->error() == QNetworkReply::OperationCanceledError
        || reply->error() == QNetworkReply::TimeoutError) {
        fail(QStringLiteral("%1: timed out").arg(reply->url().toDisplayString()));
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The HTTP status is checked before the generic error, so a 404 reports its status and reason
    // phrase instead of Qt's message.
    if (status != 0 && (status < 200 || status >= 300)) {
        fail(QStringLiteral("%1: HTTP status %2 %3")
                 .arg(reply->url().toDisplayString())
                 .arg(status)
                 .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail(QStringLiteral("%1: %2").arg(reply->url().toDisplayString(), reply->errorString()));
        return;
    }
    // Writes whatever is still buffered; it may call fail(), which resets m_file.
    onReadyRead();
    if (!m_file) // a write failed
        return;
    const qint64 expected = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // Without a Content-Length (0) the length check is skipped.
    if (expected > 0 && m_received != expected) {
        fail(QStringLiteral("%1: %2 of %3 bytes received")
                 .arg(reply->url().toDisplayString())
                 .arg(m_received)
                 .arg(expected));
        return;
    }
    m_stallCheck.stop();
    const bool committed = m_file->commit();
    m_file.reset();
    // The state is cleared before emitting, so a slot may call start() again.
    m_reply = nullptr;
    reply->deleteLater();
    if (!committed) {
        emit failed(QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(m_localFile)));
        return;
    }
    emit finished(m_localFile);
}

void Downloader::fail(const QString &reason)
{
    cancel();
    // cancel() runs first, so a slot connected to failed sees an idle downloader.
    emit failed(reason);
}
