#pragma once

#include "messenger.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <atomic>

namespace engine {

// The plug-in's end of one event stream. It may be used from any thread; events reach the
// listener in the order they were sent, on the messenger's thread. Once the listener cancels or the
// stream ends, further events are dropped.
class EventSink
{
public:
    EventSink(Messenger *messenger, QString streamChannel);

    void success(const QVariant &event);
    void error(const QString &code, const QString &message, const QVariant &details = {});
    void endOfStream();

    bool isActive() const { return m_active.load(); }
    // Called by the engine when the listener cancels.
    void deactivate() { m_active.store(false); }

private:
    void post(const QVariant &envelope);

    QPointer<Messenger> m_messenger;
    QString m_streamChannel;
    std::atomic<bool> m_active{true};
};

} // namespace engine
