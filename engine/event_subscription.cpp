/*
 * Ends one app-side subscription: cancel clears the shared flag, removes the stream channel's
 * handler and sends "cancel" with the stream name and the listen arguments; the destructor calls
 * cancel.
 */
#include "event_subscription.h"

#include "method_channel.h"

#include <QVariantMap>

namespace engine {

EventSubscription::EventSubscription(Messenger *messenger, QString channel, QString streamChannel, QVariant arguments,
                                     std::shared_ptr<State> state)
    : m_messenger(messenger),
      m_channel(std::move(channel)),
      m_streamChannel(std::move(streamChannel)),
      m_arguments(std::move(arguments)),
      m_state(std::move(state))
{
}

EventSubscription::~EventSubscription()
{
    cancel();
}

void EventSubscription::cancel()
{
    // The flag is read first so that only the first cancel of a live stream sends "cancel"; the
    // destructor after an explicit cancel, an ended stream or a failed listen sends nothing.
    const bool wasActive = m_state->active;
    m_state->active = false;
    if (!m_messenger)
        return;
    // The handler is removed even when the stream is inactive.
    m_messenger->setMessageHandler(m_streamChannel, {});
    if (!wasActive)
        return;
    MethodChannel(m_messenger.data(), m_channel)
        .invokeMethod(QStringLiteral("cancel"),
                      QVariantMap{{QStringLiteral("stream"), m_streamChannel}, {QStringLiteral("arguments"), m_arguments}},
                      {});
}

} // namespace engine
