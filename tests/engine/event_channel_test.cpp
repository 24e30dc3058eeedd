/*
 * Checks the event channel through a counting plug-in and an app-side channel of the same name on
 * one messenger. Listening streams numbers and then an error. Cancelling or destroying a
 * subscription calls the plug-in's cancel handler with the listen argument and stops delivery. A
 * refused listen and a channel without a plug-in both reach the error callback. Several listeners
 * are served at once, and events sent from another thread arrive in order on the messenger's
 * thread. Delivery is asynchronous, so each test waits with QTest::qWaitFor for at most two
 * seconds.
 */
#include "let_time_pass.h"
#include "event_channel.h"

#include <QTest>
#include <QThread>
#include <QVariantList>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A plug-in that streams the numbers 1..count given as the listen argument, then an error
// "overflow". A negative count refuses to listen.
class CountingPlugin
{
public:
    explicit CountingPlugin(engine::Messenger *messenger) : m_channel(messenger, QStringLiteral("test/counter"))
    {
        m_channel.setStreamHandler(
            [this](const QVariant &arguments, std::shared_ptr<engine::EventSink> sink) -> std::optional<engine::MethodError> {
                // An empty argument converts to 0, so listening with no count streams no numbers,
                // only the error.
                const qint64 count = arguments.toLongLong();
                if (count < 0)
                    return engine::MethodError{.code = QStringLiteral("bad-count"), .message = QStringLiteral("No such count"), .details = {}};
                // Sinks are kept so tests can send through them later, from another thread or
                // after a cancel.
                sinks.push_back(sink);
                for (qint64 n = 1; n <= count; ++n)
                    sink->success(n);
                // The subscription stays active after this error (checked in the first test), so
                // an error does not end the stream.
                sink->error(QStringLiteral("overflow"), QStringLiteral("No more numbers"));
                return std::nullopt;
            },
            [this](const QVariant &arguments) -> std::optional<engine::MethodError> {
                // Records what the cancel carries; the first test shows it is the listen argument,
                // 3.
                cancelledWith.append(arguments);
                return std::nullopt;
            });
    }

    std::vector<std::shared_ptr<engine::EventSink>> sinks;
    QVariantList cancelledWith;

private:
    engine::EventChannel m_channel;
};

class EventChannelTest : public ::testing::Test
{
protected:
    std::unique_ptr<engine::EventSubscription> listen(const QVariant &arguments)
    {
        return appSide.listen(
            arguments, [this](const QVariant &event) { events.append(event); },
            [this](const engine::MethodError &error) { errors.append(error.code); });
    }

    engine::Messenger messenger;
    // Declared after messenger, so it is built after it and destroyed before it.
    CountingPlugin plugin{&messenger};
    engine::EventChannel appSide{&messenger, QStringLiteral("test/counter")};
    QVariantList events;
    QStringList errors;
};

TEST_F(EventChannelTest, DeliversEventsInOrderThenTheErrorAndCancels)
{
    auto subscription = listen(3);
    // The overflow error is sent last, so once it arrives all three numbers have arrived too.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !errors.isEmpty(); }, 2000));
    EXPECT_EQ(events, (QVariantList{qint64(1), qint64(2), qint64(3)}));
    EXPECT_EQ(errors, QStringList{QStringLiteral("overflow")});
    ASSERT_EQ(plugin.sinks.size(), 1u);
    EXPECT_TRUE(subscription->isActive());

    subscription->cancel();
    EXPECT_FALSE(subscription->isActive());
    // Sent after the cancel: must not reach the listener.
    plugin.sinks.front()->success(99);
    // The plug-in hears of the cancel only later, hence the wait for its cancel handler.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !plugin.cancelledWith.isEmpty(); }, 2000));
    EXPECT_EQ(plugin.cancelledWith, QVariantList{qint64(3)});
    EXPECT_FALSE(plugin.sinks.front()->isActive());
    // The event sent after the cancel must never arrive: only a pause can show that.
    letTimePass(std::chrono::milliseconds(20));
    EXPECT_EQ(events.size(), 3);
}

TEST_F(EventChannelTest, DestroyingTheSubscriptionCancels)
{
    // The subscription is destroyed right away, before its one event can be delivered, so events
    // stay empty.
    listen(1).reset();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !plugin.cancelledWith.isEmpty(); }, 2000));
    EXPECT_TRUE(events.isEmpty());
    ASSERT_EQ(plugin.sinks.size(), 1u);
    EXPECT_FALSE(plugin.sinks.front()->isActive());
}

TEST_F(EventChannelTest, AFailedListenReachesOnError)
{
    auto subscription = listen(-1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !errors.isEmpty(); }, 2000));
    EXPECT_EQ(errors, QStringList{QStringLiteral("bad-count")});
    EXPECT_FALSE(subscription->isActive());
    // A refused listen stores no sink, because the handler returns before push_back.
    EXPECT_TRUE(plugin.sinks.empty());
}

TEST_F(EventChannelTest, ListeningToAChannelWithoutPluginReportsChannelNotFound)
{
    engine::EventChannel nowhere(&messenger, QStringLiteral("test/nowhere"));
    QStringList codes;
    auto subscription = nowhere.listen({}, [](const QVariant &) {}, [&codes](const engine::MethodError &error) { codes.append(error.code); });
    ASSERT_TRUE(QTest::qWaitFor([&codes] { return !codes.isEmpty(); }, 2000));
    EXPECT_EQ(codes, QStringList{QStringLiteral("channel-not-found")});
}

TEST_F(EventChannelTest, ServesSeveralListenersAndEndsStreams)
{
    auto first = listen(1);
    auto second = listen(2);
    ASSERT_TRUE(QTest::qWaitFor([this] { return errors.size() == 2; }, 2000));
    // One event from the first listener and two from the second.
    EXPECT_EQ(events.size(), 3);
    ASSERT_EQ(plugin.sinks.size(), 2u);

    // Ending the first stream leaves the second listener's subscription active.
    plugin.sinks.front()->endOfStream();
    ASSERT_TRUE(QTest::qWaitFor([&first] { return !first->isActive(); }, 2000));
    EXPECT_TRUE(second->isActive());
}

TEST_F(EventChannelTest, EventsFromAWorkerThreadArriveInOrderOnTheMessengersThread)
{
    QVariantList received;
    QList<QThread *> threads;
    // Listening with 0 sends no numbers, and the following error has no callback here, so every
    // received event comes from the worker thread below.
    auto subscription = appSide.listen(0, [&](const QVariant &event) {
        received.append(event);
        threads.append(QThread::currentThread());
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return plugin.sinks.size() == 1; }, 2000));
    std::shared_ptr<engine::EventSink> sink = plugin.sinks.front();
    // join makes all 100 sends finish before waiting. Delivery to the callback still waits for the
    // messenger's thread, which qWaitFor gives time to run.
    std::thread([sink] {
        for (int n = 0; n < 100; ++n)
            sink->success(n);
    }).join();
    ASSERT_TRUE(QTest::qWaitFor([&received] { return received.size() == 100; }, 2000));
    for (int n = 0; n < 100; ++n)
        EXPECT_EQ(received.at(n), QVariant::fromValue(qint64(n)));
    // Every one of the 100 callbacks ran on the thread that owns the messenger, not on the worker.
    EXPECT_EQ(threads.count(messenger.thread()), 100);
}

} // namespace
