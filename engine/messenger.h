#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace engine {

// Carries messages between the app module and the plug-ins, in one process. Every delivery and
// every reply is queued on the thread the messenger lives on (the UI thread), also when the sender
// is on that thread, so a sender is never re-entered from inside send. Only values of the standard
// encoding are carried; anything else is refused with an "invalid-argument" answer.
// send and setMessageHandler may be called from any thread.
class Messenger : public QObject
{
public:
    using Reply = std::function<void(const QVariant &)>;
    using Handler = std::function<void(const QVariant &message, Reply reply)>;

    explicit Messenger(QObject *parent = nullptr);
    ~Messenger() override;

    // An empty handler removes the channel's handler.
    void setMessageHandler(const QString &channel, Handler handler);
    bool hasMessageHandler(const QString &channel) const;

    // The reply, when given, is called exactly once on the messenger's thread: with the handler's
    // answer, with a "channel-not-found" error when nobody handles the channel, or with a
    // "no-reply" error when the handler drops the message without answering.
    void send(const QString &channel, const QVariant &message, Reply reply = {});

private:
    void deliver(const QString &channel, const QVariant &message, const Reply &reply);
    Reply replyOnThisThread(const QString &channel, Reply reply);

    mutable QMutex m_mutex;
    QHash<QString, Handler> m_handlers;
};

} // namespace engine
