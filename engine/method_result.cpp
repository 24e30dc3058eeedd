/*
 * Turns one handler's completion into an answer envelope for the messenger's reply. claim makes
 * the first completion the only one that counts, and the destructor answers "no-reply" when no
 * completion came.
 */
#include "method_result.h"

#include "engine_log.h"
#include "method_codec.h"
#include "standard_value.h"

namespace engine {

// An empty reply is replaced by a no-op, so the completions and the destructor can call m_reply
// without a check.
MethodResult::MethodResult(Messenger::Reply reply, QString description)
    : m_reply(reply ? std::move(reply) : Messenger::Reply([](const QVariant &) {})), m_description(std::move(description))
{
}

MethodResult::~MethodResult()
{
    // The same flag that claim sets, so a claimed completion, even a refused one, keeps the
    // destructor silent.
    if (m_completed.load())
        return;
    logWarning(QStringLiteral("%1 ended without an answer").arg(m_description));
    m_reply(MethodCodec::encodeError(QStringLiteral("no-reply"),
                                     QStringLiteral("%1 ended without an answer").arg(m_description)));
}

bool MethodResult::claim()
{
    // exchange makes the claim atomic, so two threads completing at once cannot both win.
    if (!m_completed.exchange(true))
        return true;
    logWarning(QStringLiteral("%1 was answered twice; the second answer was ignored").arg(m_description));
    return false;
}

void MethodResult::success(const QVariant &result)
{
    if (!claim())
        return;
    // The result is checked after claiming, so a refused result still uses up the one completion,
    // and the caller gets "invalid-argument" instead.
    if (!isStandardValue(result)) {
        logWarning(QStringLiteral("the result of %1 is not of the standard encoding and was refused").arg(m_description));
        m_reply(MethodCodec::encodeError(QStringLiteral("invalid-argument"),
                                         QStringLiteral("The result is not of the standard encoding")));
        return;
    }
    m_reply(MethodCodec::encodeSuccess(normalizedStandardValue(result)));
}

void MethodResult::error(const QString &code, const QString &message, const QVariant &details)
{
    if (!claim())
        return;
    // Details that cannot be carried are dropped, but the error's code and message still reach the
    // caller.
    if (!isStandardValue(details)) {
        logWarning(QStringLiteral("the error details of %1 are not of the standard encoding and were refused").arg(m_description));
        m_reply(MethodCodec::encodeError(code, message));
        return;
    }
    m_reply(MethodCodec::encodeError(code, message, normalizedStandardValue(details)));
}

void MethodResult::notImplemented()
{
    // The null envelope, which the caller decodes as "unimplemented".
    if (claim())
        m_reply(MethodCodec::encodeNotImplemented());
}

} // namespace engine
