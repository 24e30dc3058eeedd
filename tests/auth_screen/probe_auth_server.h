#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A listening port for the authentication plug-in that records each request it receives and
// never answers one: a request is either held open, so that the caller stays busy, or dropped
// at once. It shows what the screen sent and whether it sent anything at all.
class ProbeAuthServer : public QObject
{
public:
    struct Request
    {
        QString method; // the last part of the path, e.g. "accounts:signInWithPassword"
        QJsonObject body;
    };

    explicit ProbeAuthServer(QObject *parent = nullptr);

    // "127.0.0.1:<port>", for the plug-in's emulator host.
    QString host() const;
    const QList<Request> &requests() const { return _requests; }

    // While holding, requests stay open until dropHeld, which also ends the holding.
    void setHolding(bool holding) { _holding = holding; }
    void dropHeld();

private:
    void _read(QTcpSocket *socket);

    QTcpServer _server;
    QList<Request> _requests;
    QList<QPointer<QTcpSocket>> _held;
    bool _holding = false;
};
