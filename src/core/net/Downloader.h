#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

// Fetches one address into a local file. The data streams to a temporary file beside the target
// (never more than a small read buffer of it in memory) that replaces the target only when the
// whole body arrived, so a failed download never leaves a partial file under the target's name.
// Redirects are followed (never from https to http).
//
// A transfer is given up, and the target left as it was, when it stalls (less than
// MinimumProgressBytes arrive within the stall time, so a server that trickles a byte now and
// then stalls as surely as one that sends nothing), when it runs past its overall deadline, or
// when its body would pass the maximum size: at once when the length announced is larger, else
// as soon as the bytes received pass it.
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

    // The bytes a transfer must bring within the stall time to count as moving.
    static constexpr qint64 MinimumProgressBytes = 4096;
    // How long a transfer may stall, and how long it may take in all.
    struct Limits
    {
        int stallMs = 20000;
        qint64 deadlineMs = 60LL * 60 * 1000;

        // From the machine values DownloadStallSeconds and DownloadDeadlineMinutes (a whole
        // number each); an empty, unreadable or non-positive value keeps the default.
        static Limits fromSettings(const QString &stallSeconds, const QString &deadlineMinutes);
    };
    void setLimits(const Limits &limits);
    const Limits &limits() const { return m_limits; }

    // Whether the secure policy lets the address be fetched.
    static bool secureAddress(const QUrl &url);
    // Whether the secure policy lets a download of `from` be redirected to `to`.
    static bool secureRedirect(const QUrl &from, const QUrl &to);

    // The stall time alone (see Limits).
    void setTimeout(int milliseconds) { m_limits.stallMs = milliseconds; }
    int timeout() const { return m_limits.stallMs; }
    // The overall deadline alone (see Limits).
    void setDeadline(qint64 milliseconds) { m_limits.deadlineMs = milliseconds; }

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
    void checkProgress();
    void fail(const QString &reason);

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    QString m_localFile;
    Limits m_limits;
    qint64 m_received = 0;
    // Bytes received at each look of the stall check, the oldest first; the check looks four
    // times per stall time.
    QList<qint64> m_samples;
    QTimer m_stallCheck;
    QElapsedTimer m_elapsed;
    AddressPolicy m_policy = AddressPolicy::AnyWebAddress;
    qint64 m_maximumSize = 0;
};
