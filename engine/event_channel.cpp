/*
 * Implements both ends of an event stream on top of MethodChannel. On the plug-in side,
 * setStreamHandler installs a call handler that answers "listen" and "cancel", keeping one
 * EventSink per stream channel in a table shared by the handler's copies. On the app side, listen
 * picks a fresh stream channel, registers a message handler on it that decodes each envelope into
 * onEvent or onError, and then sends "listen". Those handlers and the returned EventSubscription
 * share one State, whose active flag stops deliveries once it is cleared.
 */
#include "event_channel.h"

#include "engine_log.h"
#include "method_channel.h"
#include "method_codec.h"
#include "standard_value.h"

#include <QHash>
#include <QVariantMap>

#include <atomic>

namespace engine {

namespace {

// Keys of the request map that both listen here and EventSubscription::cancel send.
const QString streamKey = QStringLiteral("stream");
const QString argumentsKey = QStringLiteral("arguments");

// The plug-in side's open streams, touched only on the messenger's thread.
struct StreamHandlers
{
    EventChannel::ListenHandler onListen;
    EventChannel::CancelHandler onCancel;
    QHash<QString, std::shared_ptr<EventSink>> sinks;
};

// Completes a call with the handler's outcome; no error means an empty success.
void answer(MethodResult &result, const std::optional<MethodError> &error)
{
    if (error)
        result.error(error->code, error->message, error->details);
    else
        result.success();
}

QString nextStreamChannel(const QString &name)
{
    // One atomic counter for all channels, so stream names stay distinct even across channels and
    // threads: the first listen on "clock" gets "clock#1", and a later listen on "other" gets
    // "other#2".
    static std::atomic<quint64> counter{0};
    return QStringLiteral("%1#%2").arg(name).arg(++counter);
}

} // namespace

EventChannel::EventChannel(Messenger *messenger, QString name) : m_messenger(messenger), m_name(std::move(name)) {}

void EventChannel::setStreamHandler(ListenHandler onListen, CancelHandler onCancel)
{
    MethodChannel channel(m_messenger, m_name);
    // Only both empty removes the handler; with just one given, the missing one is skipped when
    // its call arrives.
    if (!onListen && !onCancel) {
        channel.setMethodCallHandler({});
        return;
    }
    // Held through a shared pointer so that every copy of the lambda the messenger keeps works on
    // the same sink table.
    auto handlers = std::make_shared<StreamHandlers>();
    handlers->onListen = std::move(onListen);
    handlers->onCancel = std::move(onCancel);
    channel.setMethodCallHandler([handlers, messenger = m_messenger](const MethodCall &call, std::unique_ptr<MethodResult> result) {
        const QVariantMap request = call.arguments.toMap();
        const QString stream = request.value(streamKey).toString();
        const QVariant arguments = request.value(argumentsKey);
        if (call.method != QLatin1String("listen") && call.method != QLatin1String("cancel")) {
            result->notImplemented();
            return;
        }
        if (stream.isEmpty()) {
            result->error(QStringLiteral("invalid-argument"), QStringLiteral("The call names no stream"));
            return;
        }
        if (call.method == QLatin1String("listen")) {
            // A second listen on the same stream replaces the first; the old sink is deactivated
            // so that its events no longer reach the stream channel.
            if (const std::shared_ptr<EventSink> previous = handlers->sinks.take(stream))
                previous->deactivate();
            // The sink is in the table while onListen runs, so a sink that onListen stores and
            // uses at once is already the registered one.
            auto sink = std::make_shared<EventSink>(messenger, stream);
            handlers->sinks.insert(stream, sink);
            // Without onListen, listening succeeds with no handler to feed the sink.
            const std::optional<MethodError> error = handlers->onListen ? handlers->onListen(arguments, sink) : std::nullopt;
            // A refused listen leaves no entry, and events sent from inside a failing onListen
            // stop as soon as it returns.
            if (error) {
                handlers->sinks.remove(stream);
                sink->deactivate();
            }
            answer(*result, error);
            return;
        }
        // A cancel for a stream that is unknown, already cancelled or whose listen failed answers
        // success and does not call onCancel.
        const std::shared_ptr<EventSink> sink = handlers->sinks.take(stream);
        if (!sink) {
            result->success();
            return;
        }
        sink->deactivate();
        answer(*result, handlers->onCancel ? handlers->onCancel(arguments) : std::nullopt);
    });
}

std::unique_ptr<EventSubscription> EventChannel::listen(const QVariant &arguments, EventHandler onEvent, ErrorHandler onError)
{
    // Each listener gets its own stream channel, so several listeners on one channel do not see
    // each other's events.
    const QString stream = nextStreamChannel(m_name);
    auto state = std::make_shared<EventSubscription::State>();
    auto subscription = std::make_unique<EventSubscription>(m_messenger, m_name, stream, arguments, state);
    Messenger *messenger = m_messenger;

    // Registered before the listen call goes out: a plug-in may send its first event from onListen.
    messenger->setMessageHandler(
        stream, [state, messenger, stream, onEvent, onError](const QVariant &message, const Messenger::Reply &) {
            // Events already queued when the subscription was cancelled are dropped here.
            if (!state->active)
                return;
            // A null envelope is the end of the stream: the subscription turns inactive and the
            // stream channel's handler is removed.
            if (message.isNull()) {
                state->active = false;
                messenger->setMessageHandler(stream, {});
                return;
            }
            const MethodCodec::Decoded decoded = MethodCodec::decodeReply(message);
            if (decoded.error) {
                if (onError)
                    onError(*decoded.error);
            } else if (onEvent) {
                onEvent(decoded.result);
            }
        });

    // The reply only matters when listening failed; a successful answer is ignored.
    MethodChannel(messenger, m_name)
        .invokeMethod(QStringLiteral("listen"), QVariantMap{{streamKey, stream}, {argumentsKey, arguments}},
                      [state, messenger, stream, onError](const QVariant &, const std::optional<MethodError> &error) {
                          // An error that arrives after the app already cancelled is not reported.
                          if (!error || !state->active)
                              return;
                          state->active = false;
                          messenger->setMessageHandler(stream, {});
                          if (onError)
                              onError(*error);
                      });
    return subscription;
}

} // namespace engine
