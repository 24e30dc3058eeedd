#include "firestore_relay.h"

#include <cloud_test_stack.h>
#include <method_codec.h>

namespace {

const QString channel = QStringLiteral("brevanto/cloud_firestore");
const char *const emulatorVariable = "FIRESTORE_EMULATOR_HOST";

} // namespace

FirestoreRelay::FirestoreRelay(engine::Messenger *plugin)
    : m_plugin(plugin), m_front(std::make_unique<engine::Messenger>())
{
    m_front->setMessageHandler(channel, [this](const QVariant &message, engine::Messenger::Reply reply) {
        const std::optional<engine::MethodCall> call = engine::MethodCodec::decodeCall(message);
        const QString method = call ? call->method : QString();
        if (!m_heldMethod.isEmpty() && method == m_heldMethod) {
            m_held.append(Held{message, std::move(reply)});
            return;
        }
        forward(message, std::move(reply), m_failWrites && method == QStringLiteral("DocumentReference#set"));
    });
}

FirestoreRelay::~FirestoreRelay()
{
    m_front->setMessageHandler(channel, {});
}

void FirestoreRelay::release()
{
    m_heldMethod.clear();
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &call : held)
        forward(call.message, call.reply, false);
}

void FirestoreRelay::forward(const QVariant &message, engine::Messenger::Reply reply, bool toDeadPort)
{
    if (!toDeadPort) {
        m_plugin->send(channel, message, std::move(reply));
        return;
    }
    const QByteArray emulator = qgetenv(emulatorVariable);
    qputenv(emulatorVariable, CloudTestStack::deadHost().toUtf8());
    m_plugin->send(channel, message, [this, emulator, reply = std::move(reply)](const QVariant &answer) {
        qputenv(emulatorVariable, emulator);
        if (engine::MethodCodec::decodeReply(answer).error)
            ++m_failedWrites;
        reply(answer);
    });
}
