/*
 * Fans one app's authentication state out to its event sinks: publish first prunes inactive sinks,
 * then encodes the user once and sends that one value to each remaining sink.
 */
#include "auth_state_sinks.h"

#include <algorithm>

void AuthStateSinks::add(std::shared_ptr<engine::EventSink> sink)
{
    m_sinks.push_back(std::move(sink));
}

void AuthStateSinks::publish(const std::optional<AuthUser> &user)
{
    dropInactive();
    const QVariant event = encode(user);
    for (const auto &sink : m_sinks)
        sink->success(event);
}

void AuthStateSinks::dropInactive()
{
    std::erase_if(m_sinks, [](const auto &sink) { return !sink->isActive(); });
}

QVariant AuthStateSinks::encode(const std::optional<AuthUser> &user)
{
    // Signed out (nullopt) becomes a null QVariant, so listeners receive null.
    return user ? QVariant(user->toMap()) : QVariant();
}
