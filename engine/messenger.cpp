/*
 * Routes every message through the event loop. send checks and normalizes the value, then queues
 * delivery to the messenger's thread. There, deliver looks up the channel's handler under the
 * mutex and calls it with a reply backed by a shared PendingReply. That PendingReply accepts the
 * first answer only, queues it back to the messenger's thread, and answers "no-reply" if its last
 * copy dies unanswered.
 */
#include "messenger.h"

#include "engine_log.h"
#include "method_codec.h"
#include "standard_value.h"

#include <QMutexLocker>
#include <QPointer>

#include <atomic>
#include <memory>

namespace engine {

namespace {

// One pending answer. Shared by every copy of the reply function handed to a handler, so that it
// can tell a second answer from the first and can answer "no-reply" when the last copy goes away
// unused; without that a caller would wait forever.
class PendingReply
{
public:
    PendingReply(Messenger *messenger, QString channel, Messenger::Reply reply)
        : m_messenger(messenger), m_channel(std::move(channel)), m_reply(std::move(reply))
    {
    }

    ~PendingReply()
    {
        // An empty reply means the sender wanted no answer, so nothing is posted.
        if (!m_answered.load() && m_reply)
            post(MethodCodec::encodeError(QStringLiteral("no-reply"),
                                          QStringLiteral("The handler of %1 did not answer").arg(m_channel)));
    }

    PendingReply(const PendingReply &) = delete;
    PendingReply &operator=(const PendingReply &) = delete;

    void answer(const QVariant &value)
    {
        // The flag is set before the value is checked, so a refused answer still counts as the
        // answer and the destructor posts no "no-reply" afterwards.
        if (m_answered.exchange(true)) {
            logWarning(QStringLiteral("a second answer on %1 was ignored").arg(m_channel));
            return;
        }
        if (!m_reply)
            return;
        if (!isStandardValue(value)) {
            logWarning(QStringLiteral("an answer on %1 is not of the standard encoding and was refused").arg(m_channel));
            post(MethodCodec::encodeError(QStringLiteral("invalid-argument"),
                                          QStringLiteral("The answer is not of the standard encoding")));
            return;
        }
        post(normalizedStandardValue(value));
    }

private:
    void post(const QVariant &value)
    {
        // If the messenger is already gone, the answer is dropped.
        const QPointer<Messenger> messenger = m_messenger;
        if (!messenger)
            return;
        // answer may run on any thread; queuing on the messenger makes the sender's reply run on
        // the messenger's thread and never inside the handler.
        QMetaObject::invokeMethod(
            messenger.data(), [reply = m_reply, value] { reply(value); }, Qt::QueuedConnection);
    }

    QPointer<Messenger> m_messenger;
    QString m_channel;
    Messenger::Reply m_reply;
    std::atomic<bool> m_answered{false};
};

} // namespace

Messenger::Messenger(QObject *parent) : QObject(parent) {}

Messenger::~Messenger() = default;

void Messenger::setMessageHandler(const QString &channel, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    // An empty handler removes the entry instead of storing a callable that cannot be called.
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

bool Messenger::hasMessageHandler(const QString &channel) const
{
    QMutexLocker lock(&m_mutex);
    return m_handlers.contains(channel);
}

void Messenger::send(const QString &channel, const QVariant &message, Reply reply)
{
    if (!isStandardValue(message)) {
        logWarning(QStringLiteral("a message on %1 is not of the standard encoding and was refused").arg(channel));
        if (reply) {
            const QVariant refusal = MethodCodec::encodeError(QStringLiteral("invalid-argument"),
                                                              QStringLiteral("The message is not of the standard encoding"));
            QMetaObject::invokeMethod(
                this, [reply = std::move(reply), refusal] { reply(refusal); }, Qt::QueuedConnection);
        }
        return;
    }
    // The messenger is the context object of the queued call, so a delivery still queued when the
    // messenger is destroyed is not run.
    QMetaObject::invokeMethod(
        this,
        [this, channel, message = normalizedStandardValue(message), reply = std::move(reply)] {
            deliver(channel, message, reply);
        },
        Qt::QueuedConnection);
}

void Messenger::deliver(const QString &channel, const QVariant &message, const Reply &reply)
{
    // The handler is copied out and called after the lock is released, so it may itself call
    // setMessageHandler or send without deadlocking on the mutex.
    Handler handler;
    {
        QMutexLocker lock(&m_mutex);
        handler = m_handlers.value(channel);
    }
    if (!handler) {
        // Already on a later turn of the event loop than send, so answering here is asynchronous.
        if (reply)
            reply(MethodCodec::encodeError(QStringLiteral("channel-not-found"),
                                           QStringLiteral("Nothing handles the channel %1").arg(channel)));
        return;
    }
    // The handler never receives the sender's reply itself, only the guarded wrapper, so it cannot
    // answer twice or forget to answer unnoticed.
    handler(message, replyOnThisThread(channel, reply));
}

Messenger::Reply Messenger::replyOnThisThread(const QString &channel, Reply reply)
{
    auto pending = std::make_shared<PendingReply>(this, channel, std::move(reply));
    return [pending](const QVariant &value) { pending->answer(value); };
}

} // namespace engine
