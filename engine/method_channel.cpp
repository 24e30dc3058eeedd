/*
 * Layers named method calls over a messenger channel. The handler side decodes each message into a
 * MethodCall and hands it to the call handler together with a MethodResult that wraps the
 * messenger's reply. The calling side checks the arguments, encodes the call, and decodes the
 * answer into a result or a MethodError for onReply.
 */
#include "method_channel.h"

#include "engine_log.h"
#include "method_codec.h"
#include "standard_value.h"

namespace engine {

MethodChannel::MethodChannel(Messenger *messenger, QString name) : m_messenger(messenger), m_name(std::move(name)) {}

void MethodChannel::setMethodCallHandler(CallHandler handler)
{
    // Removing goes straight to the messenger; the channel object keeps no state of its own.
    if (!handler) {
        m_messenger->setMessageHandler(m_name, {});
        return;
    }
    m_messenger->setMessageHandler(
        m_name, [name = m_name, handler = std::move(handler)](const QVariant &message, const Messenger::Reply &reply) {
            const std::optional<MethodCall> call = MethodCodec::decodeCall(message);
            // A message that is not a call envelope is answered with "invalid-call" and never
            // reaches the handler.
            if (!call) {
                reply(MethodCodec::encodeError(QStringLiteral("invalid-call"),
                                               QStringLiteral("The message on %1 is not a method call").arg(name)));
                return;
            }
            // The description names the call in log lines, for example "open on files" for the
            // method "open" on the channel "files".
            handler(*call, std::make_unique<MethodResult>(reply, QStringLiteral("%1 on %2").arg(call->method, name)));
        });
}

void MethodChannel::invokeMethod(const QString &method, const QVariant &arguments, ReplyHandler onReply)
{
    // The refusal is queued on the messenger rather than given at once, so onReply still never
    // runs inside invokeMethod.
    if (!isStandardValue(arguments)) {
        logWarning(QStringLiteral("the arguments of %1 on %2 are not of the standard encoding and were refused").arg(method, m_name));
        if (onReply) {
            const MethodError refusal{.code = QStringLiteral("invalid-argument"),
                                      .message = QStringLiteral("The arguments are not of the standard encoding"),
                                      .details = {}};
            QMetaObject::invokeMethod(
                m_messenger, [onReply = std::move(onReply), refusal] { onReply({}, refusal); }, Qt::QueuedConnection);
        }
        return;
    }
    Messenger::Reply reply;
    // With no onReply, send gets no reply, and a handler that never answers causes no "no-reply"
    // answer.
    if (onReply) {
        reply = [onReply = std::move(onReply)](const QVariant &answer) {
            const MethodCodec::Decoded decoded = MethodCodec::decodeReply(answer);
            onReply(decoded.result, decoded.error);
        };
    }
    m_messenger->send(m_name, MethodCodec::encodeCall({.method = method, .arguments = arguments}), std::move(reply));
}

} // namespace engine
