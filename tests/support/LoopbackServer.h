#pragma once

#include <QMap>
#include <QStringList>
#include <QTcpServer>

// A small HTTP server on 127.0.0.1 serving the files of a folder by their path. Paths under
// "/moved/" answer with a redirect to the same path without that prefix; `truncate` cuts every
// body in half after announcing its full length; `silent` accepts connections and never answers.
// Listens on 127.0.0.1, or on ::1 when asked.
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
    QStringList silentPaths; // paths that are never answered
    QStringList requests; // the paths asked for, in order

private:
    void answer(QTcpSocket *socket);

    QString m_folder;
    bool m_ipv6 = false;
    QTcpServer m_server;
    QMap<QTcpSocket *, QByteArray> m_pending;
};

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort();
