/*
 * Checks ChangeNotifier's listener list. Listeners run in the order they were added and are
 * removed by the id that addListener returns, and changes a listener makes during a round follow
 * fixed rules. Disposing the notifier, or destroying it from inside a listener, ends the round.
 * Calls made after dispose do nothing except log to standard output.
 */
#include <change_notifier.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(ChangeNotifierTest, CallsListenersInOrderUntilRemoved)
{
    ChangeNotifier notifier;
    std::string calls;
    const auto a = notifier.addListener([&] { calls += 'a'; });
    notifier.addListener([&] { calls += 'b'; });
    notifier.notifyListeners();
    notifier.removeListener(a);
    // An id that was never handed out is ignored.
    notifier.removeListener(12345);
    notifier.notifyListeners();
    EXPECT_EQ(calls, "abb");
    EXPECT_TRUE(notifier.hasListeners());
}

TEST(ChangeNotifierTest, ListenersChangedDuringARound)
{
    ChangeNotifier notifier;
    std::string calls;
    ChangeNotifier::ListenerId self = 0;
    ChangeNotifier::ListenerId later = 0;
    // `self` and `later` are set before the round runs, so this listener can remove them. Trace:
    // round one runs s, which removes itself and l and adds n; b runs, l is skipped and n waits,
    // giving "sb". Round two runs b and then n.
    self = notifier.addListener([&] {
        calls += 's';
        notifier.removeListener(self);
        notifier.removeListener(later);
        notifier.addListener([&] { calls += 'n'; });
    });
    notifier.addListener([&] { calls += 'b'; });
    later = notifier.addListener([&] { calls += 'l'; });

    notifier.notifyListeners();
    EXPECT_EQ(calls, "sb");
    notifier.notifyListeners();
    EXPECT_EQ(calls, "sbbn");
}

TEST(ChangeNotifierTest, ListenerThatDisposesEndsTheRound)
{
    ChangeNotifier notifier;
    int called = 0;
    // Disposing inside the first listener keeps the second from running in the same round.
    notifier.addListener([&] { notifier.dispose(); });
    notifier.addListener([&] { ++called; });
    notifier.notifyListeners();
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(notifier.isDisposed());
}

TEST(ChangeNotifierTest, ListenerThatDestroysTheNotifierDoesNotCrash)
{
    auto notifier = std::make_unique<ChangeNotifier>();
    int called = 0;
    // reset destroys the notifier while its own round runs, so the round must stop without
    // touching the freed object.
    notifier->addListener([&] { notifier.reset(); });
    notifier->addListener([&] { ++called; });
    notifier->notifyListeners();
    EXPECT_EQ(notifier, nullptr);
    EXPECT_EQ(called, 0);
}

TEST(ChangeNotifierTest, UseAfterDisposeIsIgnored)
{
    ChangeNotifier notifier;
    int called = 0;
    notifier.addListener([&] { ++called; });
    notifier.dispose();
    EXPECT_FALSE(notifier.hasListeners());

    testing::internal::CaptureStdout();
    // After dispose, addListener registers nothing and returns 0; rfind at position 0 checks that
    // the log starts with the message.
    const auto id = notifier.addListener([&] { ++called; });
    notifier.removeListener(id);
    notifier.notifyListeners();
    notifier.dispose();
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(id, 0u);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(log.rfind("[ChangeNotifier] addListener called after dispose", 0), 0u) << log;
}

} // namespace
