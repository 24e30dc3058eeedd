#include "firestore_relay.h"

#include <cloud_test_stack.h>
#include <method_codec.h>

namespace {

const QString channel = QStringLiteral("brevanto/cloud_firestore");
const char *const emulatorVariable = "FIRESTORE_EMULATOR_HOST";

} // namespace

FirestoreRelay::FirestoreRelay(engine::Messenger *plugin)
    : m_plugin(plugin), m_front(std::make_unique<engine::Messenger>()), m_emulatorHost(qgetenv(emulatorVariable))
{
    m_front->setMessageHandler(channel, [this](const QVariant &message, engine::Messenger::Reply reply) {
        const std::optional<engine::MethodCall> call = engine::MethodCodec::decodeCall(message);
        const QString method = call ? call->method : QString();
        if (!m_heldMethod.isEmpty() && method == m_heldMethod) {
            m_held.append(Held{message, std::move(reply)});
            return;
        }
        if (!m_heldAnswerMethod.isEmpty() && method == m_heldAnswerMethod) {
            m_plugin->send(channel, message, [this, alive = m_alive, reply = std::move(reply)](const QVariant &answer) {
                if (*alive)
                    m_heldAnswers.append({reply, answer});
            });
            return;
        }
        forward(message, std::move(reply), m_failWrites && method == QStringLiteral("DocumentReference#set"));
    });
}

FirestoreRelay::~FirestoreRelay()
{
    *m_alive = false;
    m_front->setMessageHandler(channel, {});
}

void FirestoreRelay::release()
{
    m_heldMethod.clear();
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
        m_plugin->send(channel, message, [this, alive = m_alive, method, reply = std::move(reply)](const QVariant &answer) {
            if (*alive)
                ++m_answered[method];
            reply(answer);
        });
        return;
    }
    // Several writes may be under way at once: each restores the real address, never the dead
    // one that another set.
    qputenv(emulatorVariable, CloudTestStack::deadHost().toUtf8());
    m_plugin->send(channel, message, [this, alive = m_alive, host = m_emulatorHost, reply = std::move(reply)](const QVariant &answer) {
        qputenv(emulatorVariable, host);
        if (*alive && engine::MethodCodec::decodeReply(answer).error)
            ++m_failedWrites;
        reply(answer);
    });
}
