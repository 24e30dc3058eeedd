#include "single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>

namespace {

const QByteArray raiseRequest = QByteArrayLiteral("raise\n");
const QByteArray raisedAnswer = QByteArrayLiteral("raised\n");

void log(const QString &line)
{
    std::printf("[Host] %s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

} // namespace

SingleInstance::SingleInstance(QString dataFolder, QObject *parent) : QObject(parent), m_dataFolder(std::move(dataFolder))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("brevanto.lock"));
}

QString SingleInstance::serverName(const QString &dataFolder)
{
    // One name per data folder and user: the folder's path, hashed to keep the socket's path short.
    const QString folder = QFileInfo(dataFolder).absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    return QDir(runtime).filePath(QStringLiteral("brevanto-") + QString::fromLatin1(hash));
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds answerTimeout)
{
    QDir().mkpath(m_dataFolder);
    m_lock = std::make_unique<QLockFile>(lockPath(m_dataFolder));
    // Held for the whole run, however long: only a copy that ended leaves a stale lock, which
    // QLockFile recognises by the process it names.
    m_lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(answerTimeout);
    for (;;) {
        if (m_lock->tryLock(0)) {
            listen();
            return Claim::First;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            // A folder where no lock file can be made cannot hold the data file either.
            log(QStringLiteral("Could not make the lock file %1; going on without it").arg(lockPath(m_dataFolder)));
            m_lock.reset();
            return Claim::First;
        }
        if (askToRaise(std::chrono::milliseconds(deadline.remainingTime())))
            return Claim::OtherRaised;
        if (deadline.hasExpired())
            return Claim::OtherUnreachable;
        // The copy that holds the lock may still be starting, or just ending.
        QThread::msleep(50);
    }
}

bool SingleInstance::askToRaise(std::chrono::milliseconds timeout) const
{
    const QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    socket.connectToServer(serverName(m_dataFolder));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(raiseRequest);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine() == raisedAnswer;
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = serverName(m_dataFolder);
    // A socket file left by a copy that was killed: the lock says that no copy uses it.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        log(QStringLiteral("Could not listen on %1: %2").arg(name, m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *connection = m_server->nextPendingConnection()) {
            connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
            connect(connection, &QLocalSocket::readyRead, connection, [this, connection] { answer(connection); });
            answer(connection);
        }
    });
}

void SingleInstance::answer(QLocalSocket *connection)
{
    if (!connection->canReadLine())
        return;
    if (connection->readLine() == raiseRequest) {
        log(QStringLiteral("Another start of Brevanto asked for this window"));
        if (m_raise)
            m_raise();
        connection->write(raisedAnswer);
        connection->flush();
    }
    connection->disconnectFromServer();
}
