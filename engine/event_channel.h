#pragma once

#include "event_sink.h"
#include "event_subscription.h"
#include "method_call.h"
#include "messenger.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace engine {

// A stream of events from a plug-in to the app. Listening is a method call "listen" on the
// channel's name; the plug-in answers it and then sends its events through an EventSink, which
// reach the listener on a stream channel of their own (so several listeners can be served at once).
// Cancelling is the method call "cancel".
class EventChannel
{
public:
    using ListenHandler = std::function<std::optional<MethodError>(const QVariant &arguments, std::shared_ptr<EventSink> sink)>;
    using CancelHandler = std::function<std::optional<MethodError>(const QVariant &arguments)>;
    using EventHandler = std::function<void(const QVariant &event)>;
    using ErrorHandler = std::function<void(const MethodError &)>;

    EventChannel(Messenger *messenger, QString name);

    const QString &name() const { return m_name; }

    // Plug-in side. onListen runs once per listener, with that listener's own sink; onCancel runs
    // when that listener cancels (its sink is inactive by then). Both empty removes the handler.
    void setStreamHandler(ListenHandler onListen, CancelHandler onCancel);

    // App side. Events and errors arrive on the messenger's thread, in order, until the
    // subscription is cancelled or destroyed. A failure to start listening reaches onError.
    std::unique_ptr<EventSubscription> listen(const QVariant &arguments, EventHandler onEvent, ErrorHandler onError = {});

private:
    Messenger *m_messenger;
    QString m_name;
};

} // namespace engine
