#pragma once

#include "method_call.h"
#include "method_result.h"
#include "messenger.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace engine {

// Named method calls over a messenger. The plug-in side sets a call handler; the app side
// invokes methods and receives either a result or a MethodError. Answers always arrive later on
// the messenger's thread, never inside invokeMethod.
class MethodChannel
{
public:
    using CallHandler = std::function<void(const MethodCall &, std::unique_ptr<MethodResult>)>;
    using ReplyHandler = std::function<void(const QVariant &result, const std::optional<MethodError> &error)>;

    MethodChannel(Messenger *messenger, QString name);

    const QString &name() const { return m_name; }
    Messenger *messenger() const { return m_messenger; }

    // An empty handler removes it. The handler stays registered when this object is destroyed.
    void setMethodCallHandler(CallHandler handler);

    // Arguments that are not of the standard encoding are refused with "invalid-argument".
    void invokeMethod(const QString &method, const QVariant &arguments, ReplyHandler onReply);

private:
    Messenger *m_messenger;
    QString m_name;
};

} // namespace engine
