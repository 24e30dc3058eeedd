/*
 * Runs a loopback HTTP listener that never answers. Each accepted socket's readyRead goes to
 * _read, which may run several times per request as bytes arrive. Once the headers and the
 * declared body are in, _read records the last path segment and the JSON body. It then aborts the
 * connection, or, while holding, keeps it until dropHeld aborts every kept one.
 */
#include "probe_auth_server.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpSocket>

ProbeAuthServer::ProbeAuthServer(QObject *parent) : QObject(parent)
{
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = _server.nextPendingConnection()) {
            // Parenting the socket to the server makes it deleted with the server; the QPointer
            // list in _held copes with sockets already gone.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _read(socket); });
        }
    });
}

QString ProbeAuthServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(_server.serverPort());
}

void ProbeAuthServer::dropHeld()
{
    // The network layer may send a dropped request again; that one is dropped too.
    _holding = false;
    for (const QPointer<QTcpSocket> &socket : std::as_const(_held))
        if (socket)
            socket->abort();
    _held.clear();
}

void ProbeAuthServer::_read(QTcpSocket *socket)
{
    // The whole request is kept on the socket until its body has arrived.
    QByteArray data = socket->property("received").toByteArray() + socket->readAll();
    socket->setProperty("received", data);
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QByteArray head = data.left(headerEnd);
    qsizetype length = 0;
    for (const QByteArray &line : head.split('\n'))
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    const QByteArray body = data.mid(headerEnd + 4);
    if (body.size() < length)
        return;

    const QByteArray requestLine = head.left(head.indexOf('\r'));
    const QByteArray path = requestLine.split(' ').value(1);
    // For example, "/v1/accounts:signInWithPassword?key=k" loses its query here, and the next step
    // keeps "accounts:signInWithPassword".
    const QByteArray withoutQuery = path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
    _requests.append(Request{
        .method = QString::fromUtf8(withoutQuery.mid(withoutQuery.lastIndexOf('/') + 1)),
        .body = QJsonDocument::fromJson(body.left(length)).object(),
    });
    if (_holding)
        _held.append(socket);
    else
        socket->abort();
}
