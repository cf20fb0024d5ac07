#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QString>
#include <QUrl>

#include <memory>

// Fetches one address into a local file. The data goes to a temporary file beside the target that
// replaces the target only when the whole body arrived, so a failed download never leaves a
// partial file under the target's name. Redirects are followed (never from https to http); a
// transfer that stalls longer than the timeout fails with "timed out".
//
// With the secure address policy only https addresses are fetched, and plain http only from a
// loopback IP literal (127.0.0.0/8, ::1); every redirect must meet the same rule, and a redirect
// from a loopback address must stay on a loopback address. TLS errors are never ignored. A
// maximum size makes a body that announces or delivers more bytes fail.
//
//     Downloader downloader;
//     connect(&downloader, &Downloader::finished, ...);
//     downloader.start(QUrl("https://…/Germaninstall.zip"), tempFolder + "/Germaninstall.zip");
class Downloader : public QObject
{
    Q_OBJECT

public:
    explicit Downloader(QObject *parent = nullptr);
    ~Downloader() override;

    enum class AddressPolicy {
        AnyWebAddress, // http or https
        Secure, // https; http only to a loopback IP literal
    };
    void setAddressPolicy(AddressPolicy policy) { m_policy = policy; }
    // Most bytes the body may have; 0 (the default) for no limit.
    void setMaximumSize(qint64 bytes) { m_maximumSize = bytes; }

    // Whether the secure policy lets the address be fetched.
    static bool secureAddress(const QUrl &url);
    // Whether the secure policy lets a download of `from` be redirected to `to`.
    static bool secureRedirect(const QUrl &from, const QUrl &to);

    // Milliseconds without data after which a transfer fails; 30 s unless set.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    int timeout() const { return m_timeout; }

    // Starts a download, abandoning any running one (which reports nothing more). False (after
    // failed()) when the local file cannot be written or the address is not http or https.
    bool start(const QUrl &url, const QString &localFile);
    // Stops a running download without a report; the target stays as it was.
    void cancel();
    bool isRunning() const { return bool(m_reply); }
    const QString &localFile() const { return m_localFile; }

signals:
    void progress(qint64 received, qint64 total); // total -1 when unknown
    void finished(const QString &localFile);
    void failed(const QString &reason);

private:
    void onReadyRead();
    void onRedirected(const QUrl &target);
    bool tooLarge(qint64 bytes);
    void onFinished();
    void fail(const QString &reason);

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    QString m_localFile;
    int m_timeout = 30000;
    AddressPolicy m_policy = AddressPolicy::AnyWebAddress;
    qint64 m_maximumSize = 0;
};
