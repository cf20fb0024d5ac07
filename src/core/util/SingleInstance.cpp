#include "core/util/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

SingleInstance::SingleInstance(const QString &lockFolder, const QString &socketPath)
    : m_socketPath(socketPath)
    , m_lock(lockFilePath(lockFolder))
{
    // A running copy holds the lock for hours: only a lock whose process is gone is stale, never
    // one that is merely old.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::lockFilePath(const QString &lockFolder)
{
    return QDir(lockFolder).filePath(QStringLiteral("glossarion.lock"));
}

QString SingleInstance::socketPathFor(const QString &appId, const QString &lockFolder)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray digest
        = QCryptographicHash::hash(QDir::cleanPath(QDir(lockFolder).absolutePath()).toUtf8(),
                                   QCryptographicHash::Sha256)
              .toHex()
              .left(12);
    return QDir(folder).filePath(appId + QLatin1Char('-') + QString::fromLatin1(digest));
}

SingleInstance::Outcome SingleInstance::start(int answerTimeoutMs)
{
    const Outcome outcome = claim(answerTimeoutMs);
    if (outcome == Outcome::First)
        listen();
    return outcome;
}

SingleInstance::Outcome SingleInstance::claim(int answerTimeoutMs)
{
    const QString lockFolder = QFileInfo(m_lock.fileName()).absolutePath();
    QDir().mkpath(lockFolder);
    if (m_lock.tryLock(0))
        return Outcome::First;
    if (m_lock.error() != QLockFile::LockFailedError)
        return Outcome::LockFailed;
    return handOver(answerTimeoutMs);
}

bool SingleInstance::listen()
{
    if (!m_lock.isLocked())
        return false;
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, a socket file left by a copy that crashed is ours to remove.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        // Without the socket later starts cannot hand over, but the lock still keeps them from
        // writing: they say that the running copy does not answer.
        qWarning("glossarion: cannot listen on %s: %s", qPrintable(m_socketPath),
                 qPrintable(m_server->errorString()));
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
    return true;
}

void SingleInstance::serveConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto answer = [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine(64);
            if (line == Request) {
                emit activationRequested();
                socket->write(Answer);
                socket->flush();
            }
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, answer);
        answer(); // the request may have arrived with the connection
    }
}

SingleInstance::Outcome SingleInstance::handOver(int answerTimeoutMs) const
{
    // The running copy may be starting and not listen yet: try again until the time is up.
    const QDeadlineTimer deadline(answerTimeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(Request);
            if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
                return Outcome::NoAnswer;
            QByteArray reply;
            while (!reply.endsWith('\n') && !deadline.hasExpired()) {
                if (!socket.bytesAvailable()
                    && !socket.waitForReadyRead(int(deadline.remainingTime())))
                    break;
                reply += socket.read(64);
            }
            return reply == Answer ? Outcome::HandedOver : Outcome::NoAnswer;
        }
        QThread::msleep(50);
    }
    return Outcome::NoAnswer;
}
