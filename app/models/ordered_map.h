#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

// A string-keyed map that keeps the insertion order of its keys. Timetable generation and the
// JSON writer both depend on that order. Insertion and lookup take constant time on average, so
// that reading a map of any size is linear; removal keeps the order of the remaining keys and
// takes time linear in the map's size.
//
// Most maps of a school hold a handful of keys (the subjects of one class or one teacher), which
// a scan finds faster than a hash, so the key index only exists beyond kScannedSize entries.
// Keys are const in the entries: changing one in place would bypass the index.
template <typename Value> class OrderedMap
{
public:
    using Entry = std::pair<const QString, Value>;
    using const_iterator = typename std::vector<Entry>::const_iterator;
    using iterator = typename std::vector<Entry>::iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<std::pair<QString, Value>> entries)
    {
        for (const auto &entry : entries)
            insert(entry.first, entry.second);
    }

    OrderedMap(const OrderedMap &) = default;
    OrderedMap(OrderedMap &&) noexcept = default;
    // Entries with const keys cannot be assigned one by one, so assignment replaces them all.
    OrderedMap &operator=(const OrderedMap &other)
    {
        if (this != &other) {
            OrderedMap copy(other);
            swap(copy);
        }
        return *this;
    }
    OrderedMap &operator=(OrderedMap &&other) noexcept
    {
        OrderedMap moved(std::move(other));
        swap(moved);
        return *this;
    }

    void swap(OrderedMap &other) noexcept
    {
        m_entries.swap(other.m_entries);
        m_index.swap(other.m_index);
    }

    // Replaces the value of an existing key in place; appends a new key at the end.
    void insert(const QString &key, Value value)
    {
        if (Value *existing = find(key)) {
            *existing = std::move(value);
            return;
        }
        const bool wasIndexed = isIndexed();
        m_entries.emplace_back(key, std::move(value));
        if (wasIndexed)
            m_index.insert(key, qsizetype(m_entries.size()) - 1);
        else if (isIndexed())
            rebuildIndex();
    }

    bool remove(const QString &key)
    {
        const qsizetype position = positionOf(key);
        if (position < 0)
            return false;
        std::vector<Entry> kept;
        kept.reserve(m_entries.size() - 1);
        for (qsizetype i = 0; i < qsizetype(m_entries.size()); ++i)
            if (i != position)
                kept.push_back(std::move(m_entries[std::size_t(i)]));
        m_entries = std::move(kept);
        rebuildIndex();
        return true;
    }

    template <typename Predicate> void removeIf(Predicate predicate)
    {
        std::vector<Entry> kept;
        kept.reserve(m_entries.size());
        for (auto &entry : m_entries)
            if (!predicate(entry.first, std::as_const(entry.second)))
                kept.push_back(std::move(entry));
        const bool removed = kept.size() != m_entries.size();
        m_entries = std::move(kept);
        if (removed)
            rebuildIndex();
    }

    const Value *find(const QString &key) const
    {
        const qsizetype position = positionOf(key);
        return position < 0 ? nullptr : &m_entries[std::size_t(position)].second;
    }

    Value *find(const QString &key)
    {
        const qsizetype position = positionOf(key);
        return position < 0 ? nullptr : &m_entries[std::size_t(position)].second;
    }

    bool contains(const QString &key) const { return positionOf(key) >= 0; }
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

    // Equal keys in the same order with equal values; the index follows from the entries.
    bool operator==(const OrderedMap &other) const { return m_entries == other.m_entries; }

private:
    static constexpr std::size_t kScannedSize = 8;

    bool isIndexed() const { return m_entries.size() > kScannedSize; }

    qsizetype positionOf(const QString &key) const
    {
        if (isIndexed())
            return m_index.value(key, -1);
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].first == key)
                return qsizetype(i);
        return -1;
    }

    void rebuildIndex()
    {
        m_index.clear();
        if (!isIndexed())
            return;
        m_index.reserve(qsizetype(m_entries.size()));
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            m_index.insert(m_entries[i].first, qsizetype(i));
    }

    std::vector<Entry> m_entries;
    // Key → position in m_entries, kept only while isIndexed().
    QHash<QString, qsizetype> m_index;
};
