#pragma once

#include "messenger.h"

#include <QString>
#include <QVariant>

#include <atomic>

namespace engine {

// The answer to one method call. It may be completed from any thread; the caller receives it on
// the messenger's thread. Exactly one completion counts: a second one is a programming error that
// is logged and ignored, and a result destroyed without completion answers "no-reply".
class MethodResult
{
public:
    MethodResult(Messenger::Reply reply, QString description);
    ~MethodResult();

    MethodResult(const MethodResult &) = delete;
    MethodResult &operator=(const MethodResult &) = delete;

    void success(const QVariant &result = {});
    void error(const QString &code, const QString &message, const QVariant &details = {});
    void notImplemented();

private:
    bool claim();

    Messenger::Reply m_reply;
    QString m_description;
    std::atomic<bool> m_completed{false};
};

} // namespace engine
