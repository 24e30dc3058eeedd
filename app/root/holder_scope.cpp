/*
 * Makes holders lazily and tears them down in reverse. readEntry builds a placed holder on its
 * first read and records its type in the creation order. dispose walks that order backwards and
 * then clears every entry.
 */
#include "holder_scope.h"

#include <utility>

HolderScope::~HolderScope()
{
    dispose();
}

std::shared_ptr<ChangeNotifier> HolderScope::readEntry(std::type_index type)
{
    if (m_disposed)
        throw std::logic_error("a holder was read after its scope was disposed");
    const auto found = m_entries.find(type);
    if (found == m_entries.end())
        throw std::logic_error(std::string("no holder of type ") + type.name() + " is placed above this screen");
    if (found->second.holder)
        return found->second.holder;
    // A holder whose making reads itself would otherwise recurse without end.
    if (found->second.creating)
        throw std::logic_error(std::string("the holder of type ") + type.name() + " reads itself while it is made");
    found->second.creating = true;
    std::shared_ptr<ChangeNotifier> holder;
    try {
        // The making function gets this scope, so it may read other holders; those are created and
        // recorded before this one.
        holder = found->second.create(*this);
    } catch (...) {
        // The flag is reset so a failed making can be retried on the next read; the map is indexed
        // again because inserts made during the making can leave the found iterator stale.
        m_entries[type].creating = false;
        throw;
    }
    // The making may have placed or read others, so the entry is looked up again.
    Entry &entry = m_entries[type];
    entry.creating = false;
    entry.holder = holder;
    // The type is recorded only after a successful making. Holders read while making this one come
    // earlier in the order, so dispose reaches them after this one.
    m_creationOrder.push_back(type);
    return holder;
}

void HolderScope::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // The order is moved out before any holder is disposed.
    const std::vector<std::type_index> order = std::exchange(m_creationOrder, {});
    for (auto type = order.rbegin(); type != order.rend(); ++type) {
        const auto found = m_entries.find(*type);
        if (found != m_entries.end() && found->second.holder)
            found->second.holder->dispose();
    }
    m_entries.clear();
}
