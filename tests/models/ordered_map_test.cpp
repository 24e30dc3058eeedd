/*
 * Tests OrderedMap<int> against a reference kept as a vector of key and value pairs.
 * ReferenceCheck applies each edit to both, and expectSame then compares key order, size and
 * iterated pairs. It also looks up each key ever touched, including removed and never-inserted
 * ones. The parameterised test runs one fixed edit sequence at three sizes, and the last two tests
 * cover equality and copy independence.
 */
#include "ordered_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// The same edits on the map and on a plain list of pairs, which keeps order by construction;
// after each edit every key ever used must be found in both alike.
class ReferenceCheck
{
public:
    void insert(const QString &key, int value)
    {
        m_map.insert(key, value);
        // The reference search is linear. An existing key keeps its position and only its value
        // changes, which is the order the map must match.
        const auto it = std::find_if(m_list.begin(), m_list.end(),
                                     [&](const auto &entry) { return entry.first == key; });
        if (it == m_list.end())
            m_list.emplace_back(key, value);
        else
            it->second = value;
        // Recorded so that later checks also look up keys that are gone again.
        remember(key);
    }

    void remove(const QString &key)
    {
        const auto it = std::find_if(m_list.begin(), m_list.end(),
                                     [&](const auto &entry) { return entry.first == key; });
        // remove must report whether the key was present; the key is printed on a mismatch.
        EXPECT_EQ(m_map.remove(key), it != m_list.end()) << key.toStdString();
        if (it != m_list.end())
            m_list.erase(it);
        remember(key);
    }

    template <typename Predicate> void removeIf(Predicate predicate)
    {
        // The predicate receives key and value; the reference list passes the same two arguments.
        m_map.removeIf(predicate);
        std::erase_if(m_list,
                      [&](const auto &entry) { return predicate(entry.first, entry.second); });
    }

    void expectSame(const char *step) const
    {
        QStringList keys;
        for (const auto &entry : m_list)
            keys.append(entry.first);
        // ASSERT returns from expectSame on failure, so the loop below never indexes m_list past
        // its end when sizes differ.
        ASSERT_EQ(m_map.keys(), keys) << step;
        ASSERT_EQ(m_map.size(), qsizetype(m_list.size())) << step;
        qsizetype position = 0;
        for (const auto &[key, value] : m_map) {
            EXPECT_EQ(key, m_list[std::size_t(position)].first) << step;
            EXPECT_EQ(value, m_list[std::size_t(position)].second) << step;
            ++position;
        }
        // m_used also holds removed and never-inserted keys, for which find must give nullptr and
        // contains must give false.
        for (const QString &key : m_used) {
            const auto it = std::find_if(m_list.begin(), m_list.end(),
                                         [&](const auto &entry) { return entry.first == key; });
            const int *found = m_map.find(key);
            EXPECT_EQ(found != nullptr, it != m_list.end()) << step << ": " << key.toStdString();
            EXPECT_EQ(m_map.contains(key), it != m_list.end()) << step;
            if (found && it != m_list.end()) {
                EXPECT_EQ(*found, it->second) << step << ": " << key.toStdString();
            }
        }
    }

    OrderedMap<int> &map() { return m_map; }

private:
    // A linear check keeps each key once, in the order of first use.
    void remember(const QString &key)
    {
        if (!m_used.contains(key))
            m_used.append(key);
    }

    OrderedMap<int> m_map;
    std::vector<std::pair<QString, int>> m_list;
    QStringList m_used;
};

QString keyOf(int i)
{
    // For example keyOf(3) gives "key-3".
    return QStringLiteral("key-%1").arg(i);
}

struct SizeCase
{
    const char *name;
    int keys;
};

// Lets gtest show the case name in messages instead of the struct's raw bytes.
void PrintTo(const SizeCase &c, std::ostream *out)
{
    *out << c.name;
}

using OrderedMapEdits = testing::TestWithParam<SizeCase>;

TEST_P(OrderedMapEdits, KeepInsertionOrderAndFindEveryKey)
{
    const int n = GetParam().keys;
    ReferenceCheck check;
    // Since 7 shares no factor with 5, 12 or 300, each key from 0 to n-1 is inserted once in
    // scrambled order; for n=5, i from 4 down to 0 gives keys 3, 1, 4, 2, 0.
    for (int i = n - 1; i >= 0; --i)
        check.insert(keyOf(i * 7 % n), i);
    check.expectSame("inserted");

    // Every third key gets a new negative value, which must replace the value in place without
    // moving the key.
    for (int i = 0; i < n; i += 3)
        check.insert(keyOf(i), -i);
    check.expectSame("replaced in place");

    for (int i = 1; i < n; i += 4)
        check.remove(keyOf(i));
    // Removing an absent key must return false and leave the map unchanged.
    check.remove(QStringLiteral("never inserted"));
    check.expectSame("removed");

    // Keys from n upward are new. For n=5 they are key-5, key-7 and key-9 with values 0, 2 and 4,
    // and they must land after the surviving keys.
    for (int i = 0; i < n; i += 2)
        check.insert(keyOf(i + n), i);
    check.expectSame("appended after removals");

    // Removes values divisible by 5, which include 0 and negatives such as -15 from the replace
    // step.
    check.removeIf([](const QString &, int value) { return value % 5 == 0; });
    check.expectSame("removed by value");

    check.removeIf([](const QString &, int) { return false; });
    check.expectSame("removed nothing");

    // Iterating by non-const reference must edit the stored values.
    for (auto &[key, value] : check.map())
        value += 1000;
    // Keys go up to 2n-1, which covers the appended keys. Stored values were at least -(n-1)
    // before adding 1000, so each is above 1000-2n.
    for (int i = 0; i < 2 * n; ++i)
        if (int *value = check.map().find(keyOf(i))) {
            EXPECT_GE(*value, 1000 - 2 * n) << "edited in place through iteration";
        }

    check.removeIf([](const QString &, int) { return true; });
    check.expectSame("emptied");
    EXPECT_TRUE(check.map().isEmpty());
}

// Small maps are searched by a scan, larger ones through an index; the edits cross between both.
INSTANTIATE_TEST_SUITE_P(OrderedMap, OrderedMapEdits,
                         testing::Values(SizeCase{"Handful", 5}, SizeCase{"AroundTheIndex", 12},
                                         SizeCase{"Hundreds", 300}),
                         [](const testing::TestParamInfo<SizeCase> &info) {
                             // The case name becomes the suffix of the test's name.
                             return std::string(info.param.name);
                         });

TEST(OrderedMap, EqualityFollowsKeysInOrderAndValues)
{
    // The map grows to 20 keys and is then cut to 10, crossing any size threshold twice, yet it
    // must equal a map built directly with the same 10 pairs.
    OrderedMap<int> grown;
    for (int i = 0; i < 20; ++i)
        grown.insert(keyOf(i), i);
    for (int i = 10; i < 20; ++i)
        grown.remove(keyOf(i));
    OrderedMap<int> direct;
    for (int i = 0; i < 10; ++i)
        direct.insert(keyOf(i), i);
    EXPECT_EQ(grown, direct);

    OrderedMap<int> reordered;
    for (int i = 9; i >= 0; --i)
        reordered.insert(keyOf(i), i);
    // The same pairs in reverse order must compare unequal, since order counts.
    EXPECT_NE(reordered, direct);
}

TEST(OrderedMap, CopiesAreIndependent)
{
    OrderedMap<int> original;
    for (int i = 0; i < 20; ++i)
        original.insert(keyOf(i), i);
    // Edits to the copy, including a replace, a remove and an append, must not reach the original.
    OrderedMap<int> copy = original;
    copy.insert(keyOf(3), 300);
    copy.remove(keyOf(4));
    copy.insert(QStringLiteral("new"), 1);

    ASSERT_NE(original.find(keyOf(3)), nullptr);
    EXPECT_EQ(*original.find(keyOf(3)), 3);
    EXPECT_TRUE(original.contains(keyOf(4)));
    EXPECT_FALSE(original.contains(QStringLiteral("new")));
    EXPECT_EQ(*copy.find(keyOf(3)), 300);
    EXPECT_EQ(*copy.find(keyOf(19)), 19);

    OrderedMap<int> assigned;
    assigned.insert(QStringLiteral("old"), 0);
    // Assignment replaces the old contents, so the key "old" must be gone.
    assigned = copy;
    EXPECT_EQ(assigned, copy);
    EXPECT_FALSE(assigned.contains(QStringLiteral("old")));
    // A brace list keeps the given order b, a.
    assigned = OrderedMap<int>{{QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}};
    EXPECT_EQ(assigned.keys(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(*assigned.find(QStringLiteral("a")), 1);
}

} // namespace
