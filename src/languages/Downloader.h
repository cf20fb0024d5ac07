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
//     Downloader downloader;
//     connect(&downloader, &Downloader::finished, ...);
//     downloader.start(QUrl("https://…/Germaninstall.zip"), tempFolder + "/Germaninstall.zip");
class Downloader : public QObject
{
    Q_OBJECT

public:
    explicit Downloader(QObject *parent = nullptr);
    ~Downloader() override;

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
    void onFinished();
    void fail(const QString &reason);

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    QString m_localFile;
    int m_timeout = 30000;
};
