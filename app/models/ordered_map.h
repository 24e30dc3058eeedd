#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

// A string-keyed map that keeps the insertion order of its keys. Timetable generation and the
// JSON writer both depend on that order. Lookups are linear: the maps of a school hold a handful
// of keys (the subjects of one class or one teacher).
template <typename Value>
class OrderedMap
{
public:
    using Entry = std::pair<QString, Value>;
    using const_iterator = typename std::vector<Entry>::const_iterator;
    using iterator = typename std::vector<Entry>::iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries)
    {
        for (const auto &entry : entries)
            insert(entry.first, entry.second);
    }

    // Replaces the value of an existing key in place; appends a new key at the end.
    void insert(const QString &key, Value value)
    {
        if (Value *existing = find(key))
            *existing = std::move(value);
        else
            m_entries.emplace_back(key, std::move(value));
    }

    bool remove(const QString &key)
    {
        const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                     [&](const Entry &entry) { return entry.first == key; });
        if (it == m_entries.end())
            return false;
        m_entries.erase(it);
        return true;
    }

    template <typename Predicate>
    void removeIf(Predicate predicate)
    {
        std::erase_if(m_entries, [&](const Entry &entry) { return predicate(entry.first, entry.second); });
    }

    const Value *find(const QString &key) const
    {
        for (const auto &entry : m_entries)
            if (entry.first == key)
                return &entry.second;
        return nullptr;
    }

    Value *find(const QString &key)
    {
        for (auto &entry : m_entries)
            if (entry.first == key)
                return &entry.second;
        return nullptr;
    }

    bool contains(const QString &key) const { return find(key) != nullptr; }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    QStringList keys() const
    {
        QStringList result;
        result.reserve(size());
        for (const auto &entry : m_entries)
            result.append(entry.first);
        return result;
    }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }

    bool operator==(const OrderedMap &) const = default;

private:
    std::vector<Entry> m_entries;
};
