#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>

namespace {

// How long a later start waits for the running program to take its command line: the first
// start takes the lock before it listens, and may be just between the two.
constexpr int HandOverWaitMs = 5000;
constexpr int RetryPauseMs = 50;
// A path is far shorter; anything longer is no hand-over.
constexpr quint32 MaxHandOverBytes = 64 * 1024;
constexpr char Taken = 'k';

QString ServerPath(const QString& dataFolder, const QString& runtimeFolder)
{
    if (runtimeFolder.isEmpty()) {
        return {};
    }
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return runtimeFolder + QStringLiteral("/proctora-") + QString::fromLatin1(hash);
}

bool Send(QLocalSocket& socket, const QString& path, const QDeadlineTimer& deadline)
{
    const QByteArray bytes = path.toUtf8();
    const quint32 size = qToBigEndian(static_cast<quint32>(bytes.size()));
    socket.write(reinterpret_cast<const char*>(&size), sizeof size);
    socket.write(bytes);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            return false;
        }
    }
    char answer = 0;
    return socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())) &&
           socket.read(&answer, 1) == 1 && answer == Taken;
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, const QString& runtimeFolder,
                               QObject* parent)
    : QObject(parent), serverName_(ServerPath(dataFolder, runtimeFolder)),
      lock_(serverName_ + QStringLiteral(".lock"))
{
    // The running program holds the lock for as long as it runs; only a dead one's is stale.
    lock_.setStaleLockTime(0);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::takeConnections);
}

bool SingleInstance::handOver(const QString& module)
{
    if (serverName_.isEmpty()) {
        return false;
    }
    const QString path = module.isEmpty() ? QString() : QFileInfo(module).absoluteFilePath();
    const QDeadlineTimer deadline(HandOverWaitMs);
    while (!deadline.hasExpired()) {
        // Free again when the running program has ended meanwhile.
        if (lock_.tryLock(0)) {
            return false;
        }
        if (lock_.error() != QLockFile::LockFailedError) {
            return false;
        }
        QLocalSocket socket;
        socket.connectToServer(serverName_);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            return Send(socket, path, deadline);
        }
        QThread::msleep(RetryPauseMs);
    }
    return false;
}

bool SingleInstance::listen()
{
    if (!lock_.isLocked()) {
        return false;
    }
    // With the lock held, a socket file left behind is a killed program's.
    QLocalServer::removeServer(serverName_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(serverName_);
}

void SingleInstance::takeConnections()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readHandOver(socket); });
        readHandOver(socket);
    }
}

void SingleInstance::readHandOver(QLocalSocket* socket)
{
    quint32 size = 0;
    if (socket->peek(reinterpret_cast<char*>(&size), sizeof size) != sizeof size) {
        return;
    }
    size = qFromBigEndian(size);
    if (size > MaxHandOverBytes) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (socket->bytesAvailable() < static_cast<qint64>(sizeof size + size)) {
        return;
    }
    socket->skip(sizeof size);
    const QString path = QString::fromUtf8(socket->read(size));
    socket->write(&Taken, 1);
    socket->flush();
    socket->disconnectFromServer();
    if (path.isEmpty()) {
        emit activationRequested();
    } else {
        emit moduleHandedOver(path);
    }
}
