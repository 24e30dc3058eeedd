/*
 * Tests HolderScope, which makes each placed holder from its factory on the first read, hands out
 * that same shared instance afterwards, and disposes only the holders it made, newest first. The
 * fixture places two counting holders. Each factory raises `made`, and each holder's dispose
 * appends its id to `disposals`, so a test can check how many were built and the order in which
 * they were torn down. The second factory reads the first one, so reading the second also builds
 * the first.
 */
#include <change_notifier.h>
#include <holder_scope.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Appends its id to the shared vector before the base dispose runs, so the order of disposals can
// be read back from that vector.
class CountingHolder : public ChangeNotifier
{
public:
    explicit CountingHolder(std::vector<int> *disposals, int id) : m_disposals(disposals), m_id(id) {}
    void dispose() override
    {
        m_disposals->push_back(m_id);
        ChangeNotifier::dispose();
    }

private:
    std::vector<int> *m_disposals;
    int m_id;
};

// The scope tells holders apart by their template type, so two otherwise empty subclasses give two
// separate entries with the same counting behaviour.
class FirstHolder : public CountingHolder
{
    using CountingHolder::CountingHolder;
};

class SecondHolder : public CountingHolder
{
    using CountingHolder::CountingHolder;
};

class HolderScopeTest : public ::testing::Test
{
protected:
    // Only stores the factories: neither one runs here, so `made` stays 0 until something is read.
    void placeBoth(HolderScope &scope)
    {
        scope.place<FirstHolder>([this](HolderScope &) {
            ++made;
            return std::make_shared<FirstHolder>(&disposals, 1);
        });
        // The second reads the first while it is made, as the school holder reads the account holder.
        scope.place<SecondHolder>([this](HolderScope &s) {
            // The first holder is finished before the second one is, even when the second is read
            // first, and that fixes the disposal order checked below.
            s.read<FirstHolder>();
            ++made;
            return std::make_shared<SecondHolder>(&disposals, 2);
        });
    }

    std::vector<int> disposals;
    int made = 0;
};

} // namespace

TEST_F(HolderScopeTest, HoldersAreMadeOnTheirFirstReadOnly)
{
    HolderScope scope;
    placeBoth(scope);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(scope.isCreated<FirstHolder>());

    const std::shared_ptr<FirstHolder> first = scope.read<FirstHolder>();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(scope.isCreated<FirstHolder>());
    EXPECT_FALSE(scope.isCreated<SecondHolder>());
    // A second read returns the same pointer and does not run the factory again.
    EXPECT_EQ(scope.read<FirstHolder>(), first);

    scope.read<SecondHolder>();
    scope.read<SecondHolder>();
    // Two reads of the second holder made it once, and its inner read of the first holder found
    // that one already made, so the count ends at 2.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(scope.read<FirstHolder>(), first);
}

TEST_F(HolderScopeTest, DisposingTheScopeDisposesMadeHoldersNewestFirst)
{
    std::shared_ptr<FirstHolder> kept;
    {
        HolderScope scope;
        placeBoth(scope);
        // The second factory reads the first, so the first holder is finished being made first;
        // disposing newest first then gives {2, 1}.
        scope.read<SecondHolder>();
        kept = scope.read<FirstHolder>();
        EXPECT_TRUE(disposals.empty());
    }
    EXPECT_EQ(disposals, (std::vector<int>{2, 1}));
    // The shared pointer keeps the object alive after the scope ends, but the scope has still
    // disposed it.
    EXPECT_TRUE(kept->isDisposed());
}

TEST_F(HolderScopeTest, HoldersNeverReadAreNeitherMadeNorDisposed)
{
    HolderScope scope;
    placeBoth(scope);
    scope.read<FirstHolder>();
    // Only the first holder was made, so it is the only one disposed; the unread second factory
    // never runs.
    scope.dispose();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(disposals, std::vector<int>{1});
    // Once the scope is disposed, any read fails with logic_error.
    EXPECT_THROW(scope.read<FirstHolder>(), std::logic_error);
}

TEST_F(HolderScopeTest, AFailedMakingPassesItsErrorOnAndIsTriedAgain)
{
    HolderScope scope;
    bool fail = true;
    scope.place<FirstHolder>([&](HolderScope &) -> std::shared_ptr<FirstHolder> {
        if (fail)
            throw std::runtime_error("no cloud app");
        return std::make_shared<FirstHolder>(&disposals, 1);
    });
    // The factory's exception reaches the caller unchanged, and no instance is kept, so the next
    // read runs the factory again and succeeds.
    EXPECT_THROW(scope.read<FirstHolder>(), std::runtime_error);
    EXPECT_FALSE(scope.isCreated<FirstHolder>());
    fail = false;
    EXPECT_NE(scope.read<FirstHolder>(), nullptr);
}

TEST_F(HolderScopeTest, ReadingATypeThatIsNotPlacedOrThatReadsItselfFails)
{
    HolderScope scope;
    EXPECT_THROW(scope.read<SecondHolder>(), std::logic_error);
    // A factory that reads its own type makes the read fail with logic_error, as does reading a
    // type that was never placed.
    scope.place<FirstHolder>([](HolderScope &s) { return s.read<FirstHolder>(); });
    EXPECT_THROW(scope.read<FirstHolder>(), std::logic_error);
}
