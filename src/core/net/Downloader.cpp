#include "core/net/Downloader.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>

Downloader::Downloader(QObject *parent)
    : QObject(parent)
{ }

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
    return !loopbackLiteral(from) || loopbackLiteral(to);
}

bool Downloader::start(const QUrl &url, const QString &localFile)
{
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
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         m_policy == AddressPolicy::Secure
                             ? QNetworkRequest::UserVerifiedRedirectPolicy
                             : QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    request.setTransferTimeout(m_timeout);
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &Downloader::onReadyRead);
    connect(m_reply, &QNetworkReply::redirected, this, &Downloader::onRedirected);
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
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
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
    if (!secureRedirect(m_reply->url(), target)) {
        fail(QStringLiteral("%1: redirect to %2 refused")
                 .arg(m_reply->url().toDisplayString(), target.toDisplayString()));
        return;
    }
    emit m_reply->redirectAllowed();
}

bool Downloader::tooLarge(qint64 bytes)
{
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
    if (tooLarge(m_file->size() + data.size()))
        return;
    if (m_file->write(data) != data.size())
        fail(QStringLiteral("cannot write %1: %2")
                 .arg(QDir::toNativeSeparators(m_localFile), m_file->errorString()));
}

void Downloader::onFinished()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    if (reply->error() == QNetworkReply::OperationCanceledError
        || reply->error() == QNetworkReply::TimeoutError) {
        fail(QStringLiteral("%1: timed out").arg(reply->url().toDisplayString()));
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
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
    onReadyRead();
    if (!m_file) // a write failed
        return;
    const qint64 expected = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (expected > 0 && m_file->size() != expected) {
        fail(QStringLiteral("%1: %2 of %3 bytes received")
                 .arg(reply->url().toDisplayString())
                 .arg(m_file->size())
                 .arg(expected));
        return;
    }
    const bool committed = m_file->commit();
    m_file.reset();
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
    emit failed(reason);
}
