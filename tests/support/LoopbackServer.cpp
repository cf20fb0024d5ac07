/*
 * Serves HTTP/1.1 on a loopback address for tests. The constructor accepts connections, and each
 * readyRead feeds answer, which buffers the request until its header ends, records the path and
 * then picks one reply from the public switches. The order of checks in answer decides which
 * switch wins: silent and silentPaths first, then endless, redirects, the "/moved/" prefix and
 * missing files, and last trickle or a plain (possibly halved) body. Bodies leave through
 * trickle's timer, pour's bytesWritten loop or one direct write, and each of these adds to
 * bodyBytesSent. closedPort gives a loopback port with no listener.
 */
#include "support/LoopbackServer.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

LoopbackServer::LoopbackServer(QString folder, bool ipv6)
    : m_folder(std::move(folder))
    , m_ipv6(ipv6)
{
    // No port is given, so listen uses port 0 and the system picks a free one; port() reads it
    // back afterwards.
    m_server.listen(ipv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Each socket is parented to the server so open sockets go away with it; disconnected
            // schedules deleteLater so closed ones go earlier.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LoopbackServer::address() const
{
    return (m_ipv6 ? QStringLiteral("http://[::1]:%1/") : QStringLiteral("http://127.0.0.1:%1/"))
        .arg(port());
}

void LoopbackServer::answer(QTcpSocket *socket)
{
    // operator[] creates an empty buffer on the first data, so a request that arrives over several
    // reads is joined here until the blank line that ends the header arrives.
    QByteArray &request = m_pending[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    m_pending.remove(socket);
    // The path is the second word of the request line: "GET /a%20b.zip HTTP/1.1" gives "/a b.zip".
    // A request line without a second word gives an empty path.
    const QString path = words.size() > 1
        ? QString::fromUtf8(QByteArray::fromPercentEncoding(words[1]))
        : QString();
    requests << path;
    if (silent || silentPaths.contains(path))
        return;
    if (endless) {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        if (announcedLength >= 0)
            head += "Content-Length: " + QByteArray::number(announcedLength) + "\r\n";
        socket->write(head + "Connection: close\r\n\r\n");
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { pour(socket); });
        pour(socket);
        return;
    }
    if (redirects.contains(path)) {
        socket->write("HTTP/1.1 302 Found\r\nLocation: " + redirects.value(path).toUtf8()
                      + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (path.startsWith(QLatin1String("/moved/"))) {
        // mid(6) keeps the slash, so "/moved/x.zip" redirects to "/x.zip".
        socket->write("HTTP/1.1 302 Found\r\nLocation: " + path.mid(6).toUtf8()
                      + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    QFile file(m_folder + path);
    if (path.contains(QLatin1String("..")) || !file.open(QIODevice::ReadOnly)) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\n"
                      "not found");
        socket->disconnectFromHost();
        return;
    }
    const QByteArray body = file.readAll();
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
    if (trickleMs > 0) {
        trickle(socket, body);
        return;
    }
    // Content-Length already announced the whole body, so with truncate a body of 1001 bytes sends
    // only 500 and the client sees the connection close early.
    socket->write(truncate ? body.left(body.size() / 2) : body);
    bodyBytesSent += truncate ? body.size() / 2 : body.size();
    socket->disconnectFromHost();
}

void LoopbackServer::trickle(QTcpSocket *socket, const QByteArray &body)
{
    auto *timer = new QTimer(socket); // goes with the socket
    // sent lives in a shared pointer because each timeout works on the lambda's stored captures,
    // and body is captured by value so it outlives this call. With 10 bytes and trickleBytes 3,
    // the ticks send 3, 3, 3 and 1 bytes, and the fifth tick disconnects.
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, body, sent, timer] {
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        const QByteArray piece = body.mid(*sent, trickleBytes);
        socket->write(piece);
        *sent += piece.size();
        bodyBytesSent += piece.size();
    });
    timer->start(trickleMs);
}

void LoopbackServer::pour(QTcpSocket *socket)
{
    // Only as much as the client reads: what it does not take stays in the network's buffers.
    static const QByteArray block(64 * 1024, 'e');
    // The next block is written only once the previous one has been handed over completely;
    // bytesWritten calls back here, so the client's reading pace sets the rate.
    if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
        return;
    socket->write(block);
    bodyBytesSent += block.size();
}

quint16 closedPort()
{
    QTcpServer probe;
    // Binds a free port and closes it at once, so the returned number has no listener.
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
