#pragma once

#include <change_notifier.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

// Places state holders above the screens: each holder type is placed once with the function
// that makes it, is created the first time somebody reads it, and is disposed with the scope.
// Holders are found by their type.
class HolderScope
{
public:
    HolderScope() = default;
    ~HolderScope();

    HolderScope(const HolderScope &) = delete;
    HolderScope &operator=(const HolderScope &) = delete;

    template <typename T>
    void place(std::function<std::shared_ptr<T>(HolderScope &)> create)
    {
        Entry &entry = m_entries[std::type_index(typeid(T))];
        entry.create = [create = std::move(create)](HolderScope &scope) -> std::shared_ptr<ChangeNotifier> {
            return create(scope);
        };
        entry.holder.reset();
    }

    // The holder of type T, made now when it does not exist yet. Throws std::logic_error for a
    // type that was never placed and after dispose; what the making function throws passes on,
    // and the next read tries again.
    template <typename T>
    std::shared_ptr<T> read()
    {
        return std::static_pointer_cast<T>(readEntry(std::type_index(typeid(T))));
    }

    template <typename T>
    bool isCreated() const
    {
        const auto found = m_entries.find(std::type_index(typeid(T)));
        return found != m_entries.end() && found->second.holder != nullptr;
    }

    // Disposes every created holder, the last created first. Nothing can be read afterwards.
    void dispose();
    bool isDisposed() const { return m_disposed; }

private:
    struct Entry
    {
        std::function<std::shared_ptr<ChangeNotifier>(HolderScope &)> create;
        std::shared_ptr<ChangeNotifier> holder;
        bool creating = false;
    };

    std::shared_ptr<ChangeNotifier> readEntry(std::type_index type);

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::type_index> m_creationOrder;
    bool m_disposed = false;
};
