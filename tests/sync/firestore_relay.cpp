/*
 * The constructor puts one handler on the front messenger that the client under test talks to.
 * That handler sorts each call by a fixed order of checks: held method, offline, answers to lose,
 * held answers, then plain forwarding; the first check that matches decides the call's path. Calls
 * sent on to the plug-in get their reply wrapped, so the relay counts answers on the way back. The
 * weak token from alive() lets a reply that arrives after the relay is gone still reach the caller
 * without touching the relay. The emulator address read at construction is the one that every
 * dead-port write and the destructor put back.
 */
#include "firestore_relay.h"

#include <cloud_test_stack.h>
#include <method_codec.h>

#include <QCoreApplication>

namespace {

// The same channel name serves both messengers, so to the client the front messenger looks like
// the plug-in.
const QString channel = QStringLiteral("brevanto/cloud_firestore");
const char *const emulatorVariable = "FIRESTORE_EMULATOR_HOST";

} // namespace

FirestoreRelay::FirestoreRelay(engine::Messenger *plugin)
    : m_plugin(plugin), m_front(std::make_unique<engine::Messenger>()), m_emulatorHost(qgetenv(emulatorVariable))
{
    m_front->setMessageHandler(channel, [this](const QVariant &message, engine::Messenger::Reply reply) {
        const std::optional<engine::MethodCall> call = engine::MethodCodec::decodeCall(message);
        // A message that does not decode gets an empty method name, so the held-method checks,
        // which require a non-empty name, skip it.
        const QString method = call ? call->method : QString();
        // Holding is checked before the offline state, so a held call is queued even while
        // offline, and release forwards it straight to the plug-in.
        if (!m_heldMethod.isEmpty() && method == m_heldMethod) {
            m_held.append(Held{message, std::move(reply)});
            return;
        }
        if (m_offline) {
            ++m_offlineCalls;
            // Answered from the event loop, as an answer from the plug-in would be.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [reply = std::move(reply)] {
                    reply(engine::MethodCodec::encodeError(QStringLiteral("unavailable"),
                                                           QStringLiteral("The network cannot be reached")));
                },
                Qt::QueuedConnection);
            return;
        }
        // The count drops before the send: after loseAnswers(m, 2) the first two calls of m take
        // this path and the third is forwarded normally. The store's real answer is dropped and
        // replaced by an error.
        if (m_answersToLose > 0 && method == m_lostMethod) {
            --m_answersToLose;
            m_plugin->send(channel, message, [this, alive = alive(), reply = std::move(reply)](const QVariant &) {
                if (!alive.expired())
                    ++m_lostAnswers;
                reply(engine::MethodCodec::encodeError(QStringLiteral("deadline-exceeded"),
                                                       QStringLiteral("Deadline Exceeded")));
            });
            return;
        }
        if (!m_heldAnswerMethod.isEmpty() && method == m_heldAnswerMethod) {
            m_plugin->send(channel, message, [this, alive = alive(), reply = std::move(reply)](const QVariant &answer) {
                if (alive.expired())
                    return reply(answer);
                m_heldAnswers.append({reply, answer});
            });
            return;
        }
        // Only document sets go to the dead port; every other method is still forwarded normally
        // while writes fail.
        forward(message, std::move(reply), m_failWrites && method == QStringLiteral("DocumentReference#set"));
    });
}

FirestoreRelay::~FirestoreRelay()
{
    // Removing the handler first means no new call reaches a relay that is being destroyed.
    m_front->setMessageHandler(channel, {});
    // A test that ends while a write is under way leaves the real address for the next one.
    qputenv(emulatorVariable, m_emulatorHost);
}

void FirestoreRelay::release()
{
    m_heldMethod.clear();
    // The held list is swapped out before forwarding, so it is already empty while the held calls
    // are sent on.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &call : held)
        forward(call.message, call.reply, false);
}

void FirestoreRelay::releaseAnswers()
{
    m_heldAnswerMethod.clear();
    const auto held = std::exchange(m_heldAnswers, {});
    for (const auto &[reply, answer] : held)
        reply(answer);
}

void FirestoreRelay::forward(const QVariant &message, engine::Messenger::Reply reply, bool toDeadPort)
{
    if (!toDeadPort) {
        const std::optional<engine::MethodCall> call = engine::MethodCodec::decodeCall(message);
        const QString method = call ? call->method : QString();
        if (method == QStringLiteral("DocumentReference#set"))
            ++m_writesSent;
        // The method is captured by value, so the count goes to the right method even when several
        // calls are waiting for answers.
        m_plugin->send(channel, message, [this, alive = alive(), method, reply = std::move(reply)](const QVariant &answer) {
            if (!alive.expired())
                ++m_answered[method];
            reply(answer);
        });
        return;
    }
    // Several writes may be under way at once: each restores the real address, never the dead
    // one that another set.
    qputenv(emulatorVariable, CloudTestStack::deadHost().toUtf8());
    m_plugin->send(channel, message, [this, alive = alive(), host = m_emulatorHost, reply = std::move(reply)](const QVariant &answer) {
        qputenv(emulatorVariable, host);
        // Only an answer that decodes as an error counts as a failed write.
        if (!alive.expired() && engine::MethodCodec::decodeReply(answer).error)
            ++m_failedWrites;
        reply(answer);
    });
}
