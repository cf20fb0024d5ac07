#pragma once

#include <QMap>
#include <QStringList>
#include <QTcpServer>

// A small HTTP server on 127.0.0.1 serving the files of a folder by their path. Paths under
// "/moved/" answer with a redirect to the same path without that prefix; `truncate` cuts every
// body in half after announcing its full length; `silent` accepts connections and never answers.
// Hostile servers: `trickleMs` sends the body `trickleBytes` at a time at that interval; `endless`
// sends a body without end, announcing `announcedLength` (or no length when it is negative), never
// faster than the client takes it. Listens on 127.0.0.1, or on ::1 when asked.
class LoopbackServer : public QObject
{
    Q_OBJECT

public:
    explicit LoopbackServer(QString folder, bool ipv6 = false);

    quint16 port() const { return m_server.serverPort(); }
    QString address() const; // "http://127.0.0.1:<port>/" (or "http://[::1]:<port>/")

    bool truncate = false;
    // Paths answered with a redirect to the given address.
    QMap<QString, QString> redirects;
    bool silent = false;
    int trickleMs = 0;
    int trickleBytes = 1; // sent at each tick of trickleMs
    bool endless = false;
    qint64 announcedLength = -1;
    // Bytes of bodies handed to the network so far.
    qint64 bodyBytesSent = 0;
    QStringList silentPaths; // paths that are never answered
    QStringList requests; // the paths asked for, in order

private:
    void answer(QTcpSocket *socket);
    void trickle(QTcpSocket *socket, const QByteArray &body);
    void pour(QTcpSocket *socket);

    QString m_folder;
    bool m_ipv6 = false;
    QTcpServer m_server;
    QMap<QTcpSocket *, QByteArray> m_pending;
};

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort();
