#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Observable base of the state holders: listeners are plain callables, called synchronously in
// the order they were added.
class ChangeNotifier
{
public:
    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;

    ChangeNotifier();
    virtual ~ChangeNotifier();

    ChangeNotifier(const ChangeNotifier &) = delete;
    ChangeNotifier &operator=(const ChangeNotifier &) = delete;

    // Returns the id that removeListener takes; 0 after dispose, when nothing is added.
    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);
    bool hasListeners() const;

    // Calls every listener registered when the call starts. A listener removed during the round
    // (by itself or by another) is not called any more; one added during it waits for the next.
    void notifyListeners();

    // Drops every listener. The notifier is not meant to be used afterwards.
    virtual void dispose();
    bool isDisposed() const;

private:
    struct Entry
    {
        ListenerId id = 0;
        std::shared_ptr<Listener> callback;
    };
    // Kept apart from the object so that a listener that destroys the notifier while being
    // called does not pull the list out from under the running round.
    struct State
    {
        std::vector<Entry> entries;
        ListenerId nextId = 1;
        bool disposed = false;
    };

    std::shared_ptr<State> m_state;
};
