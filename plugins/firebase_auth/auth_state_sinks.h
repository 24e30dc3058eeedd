#pragma once

#include "auth_user.h"

#include <event_sink.h>

#include <memory>
#include <optional>
#include <vector>

// The listeners of one app's authentication state.
class AuthStateSinks
{
public:
    void add(std::shared_ptr<engine::EventSink> sink);
    // Sends the state to every listener still listening and forgets the others.
    void publish(const std::optional<AuthUser> &user);
    void dropInactive();

    static QVariant encode(const std::optional<AuthUser> &user);

private:
    std::vector<std::shared_ptr<engine::EventSink>> m_sinks;
};
