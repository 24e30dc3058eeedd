/*
 * Calls registered callbacks on a change. Listeners and the disposed flag live in a State shared
 * through m_state, so a notification round can continue safely when one of its own listeners
 * destroys the notifier. addListener hands out ids from nextId and removeListener erases by id.
 * After dispose, these calls and a second dispose are ignored and reported on standard output.
 */
#include "change_notifier.h"

#include <algorithm>
#include <cstdio>

namespace {

void reportUseAfterDispose(const char *operation)
{
    std::printf("[ChangeNotifier] %s called after dispose; ignored\n", operation);
    std::fflush(stdout);
}

} // namespace

ChangeNotifier::ChangeNotifier() : m_state(std::make_shared<State>()) {}

ChangeNotifier::~ChangeNotifier()
{
    // A round still running (a listener destroyed the notifier) stops at the next listener.
    m_state->disposed = true;
    m_state->entries.clear();
}

ChangeNotifier::ListenerId ChangeNotifier::addListener(Listener listener)
{
    if (m_state->disposed) {
        reportUseAfterDispose("addListener");
        // Returns 0 instead of a newly assigned id.
        return 0;
    }
    const ListenerId id = m_state->nextId++;
    m_state->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
}

void ChangeNotifier::removeListener(ListenerId id)
{
    if (m_state->disposed) {
        reportUseAfterDispose("removeListener");
        return;
    }
    std::erase_if(m_state->entries, [id](const Entry &entry) { return entry.id == id; });
}

bool ChangeNotifier::hasListeners() const
{
    return !m_state->entries.empty();
}

void ChangeNotifier::notifyListeners()
{
    // The holders' background continuations may still finish after dispose; that is expected,
    // so a late notification is dropped quietly rather than reported.
    const std::shared_ptr<State> state = m_state;
    if (state->disposed)
        return;
    // The round walks a copy, so listeners added during it wait for the next round, and each
    // callback stays alive through its shared_ptr even when removed meanwhile.
    const std::vector<Entry> round = state->entries;
    for (const Entry &entry : round) {
        if (state->disposed)
            return;
        // A listener removed by an earlier one in the same round is skipped; the check is a linear
        // scan for each listener.
        const bool stillRegistered = std::any_of(state->entries.begin(), state->entries.end(),
                                                 [&](const Entry &e) { return e.id == entry.id; });
        if (stillRegistered)
            (*entry.callback)();
    }
}

void ChangeNotifier::dispose()
{
    if (m_state->disposed) {
        reportUseAfterDispose("dispose");
        return;
    }
    m_state->disposed = true;
    m_state->entries.clear();
}

bool ChangeNotifier::isDisposed() const
{
    return m_state->disposed;
}
