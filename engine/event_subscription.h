#pragma once

#include "messenger.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

namespace engine {

// The app's hold on one event stream. Cancelling it, or destroying it, stops the deliveries at
// once and tells the plug-in to stop.
class EventSubscription
{
public:
    // What the stream handlers share with the subscription: whether events are still wanted.
    struct State
    {
        bool active = true;
    };

    EventSubscription(Messenger *messenger, QString channel, QString streamChannel, QVariant arguments,
                      std::shared_ptr<State> state);
    ~EventSubscription();

    EventSubscription(const EventSubscription &) = delete;
    EventSubscription &operator=(const EventSubscription &) = delete;

    void cancel();
    // False after cancel, after the stream ended and after listening failed.
    bool isActive() const { return m_state->active; }

private:
    QPointer<Messenger> m_messenger;
    QString m_channel;
    QString m_streamChannel;
    QVariant m_arguments;
    std::shared_ptr<State> m_state;
};

} // namespace engine
