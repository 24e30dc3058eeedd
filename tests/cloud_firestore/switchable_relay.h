#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// Forwards TCP connections on a loopback port to a server, and can be switched off and on: off,
// the port refuses connections and every open one is cut, the way a server that went away looks
// to its clients. Runs on the event loop of the thread that made it.
class SwitchableRelay : public QObject
{
public:
    SwitchableRelay(QHostAddress targetHost, quint16 targetPort)
        : m_targetHost(std::move(targetHost)), m_targetPort(targetPort)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    // Listens on the same port each time (a free one the first time).
    bool switchOn()
    {
        if (!m_server.listen(QHostAddress::LocalHost, m_port))
            return false;
        m_port = m_server.serverPort();
        return true;
    }
    void switchOff()
    {
        m_server.close();
        for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets))
            if (socket)
                socket->abort();
        m_sockets.clear();
    }
    quint16 port() const { return m_port; }

private:
    void accept()
    {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            auto *upstream = new QTcpSocket(client);
            m_sockets << client << upstream;
            // What the client sends before the server is reached waits in its buffer.
            connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] {
                if (upstream->state() == QAbstractSocket::ConnectedState)
                    upstream->write(client->readAll());
            });
            connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
            connect(upstream, &QTcpSocket::connected, client, [client, upstream] { upstream->write(client->readAll()); });
            connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
            connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            upstream->connectToHost(m_targetHost, m_targetPort);
        }
    }

    QHostAddress m_targetHost;
    quint16 m_targetPort;
    quint16 m_port = 0;
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
};
