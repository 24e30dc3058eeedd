/*
 * Sends one stream's events as answer envelopes on its stream channel, and stops sending for good
 * once it is deactivated or the stream has ended.
 */
#include "event_sink.h"

#include "engine_log.h"
#include "method_codec.h"
#include "standard_value.h"

namespace engine {

EventSink::EventSink(Messenger *messenger, QString streamChannel)
    : m_messenger(messenger), m_streamChannel(std::move(streamChannel))
{
}

void EventSink::success(const QVariant &event)
{
    // A refused event is not lost silently: the listener receives an "invalid-argument" error in
    // its place.
    if (!isStandardValue(event)) {
        logWarning(QStringLiteral("an event on %1 is not of the standard encoding and was refused").arg(m_streamChannel));
        error(QStringLiteral("invalid-argument"), QStringLiteral("The event is not of the standard encoding"));
        return;
    }
    post(MethodCodec::encodeSuccess(event));
}

void EventSink::error(const QString &code, const QString &message, const QVariant &details)
{
    // Details outside the standard encoding become null rather than refusing the whole error.
    post(MethodCodec::encodeError(code, message, isStandardValue(details) ? details : QVariant()));
}

void EventSink::endOfStream()
{
    // The end marker is posted before the flag is cleared, because post drops everything once the
    // sink is inactive.
    post(MethodCodec::encodeNotImplemented());
    m_active.store(false);
}

void EventSink::post(const QVariant &envelope)
{
    if (!m_active.load())
        return;
    // Events for a messenger that has already been destroyed are dropped.
    if (Messenger *messenger = m_messenger.data())
        messenger->send(m_streamChannel, envelope);
}

} // namespace engine
