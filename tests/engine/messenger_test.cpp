/*
 * Tests the messenger's round trip and its error answers. Most tests send a message on a channel,
 * run the event loop until the reply callback fires, and check the reply. The fixture installs a
 * handler on "test/echo" that counts deliveries and replies with the message unchanged. Any
 * difference between what was sent and what came back therefore comes from encoding and decoding
 * along the way. Other tests check that handlers and reply callbacks run on the messenger's thread
 * and only after send returns. They also check that refused values, missing or removed handlers,
 * silent handlers and double replies each end in one error code or a single answer.
 */
#include "let_time_pass.h"
#include "messenger.h"
#include "method_codec.h"

#include <QByteArray>
#include <QDateTime>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

const QString echoChannel = QStringLiteral("test/echo");

// One row of a table test: sent goes to the echo channel, and expected is what the reply must
// equal in both value and type; rows that only check an error code leave expected empty.
struct ValueCase
{
    const char *name;
    QVariant sent;
    QVariant expected;
};

// Sends one message and pumps the event loop for up to 2000 ms until the reply callback sets
// answer; on timeout it returns nullopt, so the caller's ASSERT fails instead of reading an empty
// answer.
std::optional<QVariant> sendAndWait(engine::Messenger &messenger, const QString &channel, const QVariant &message)
{
    std::optional<QVariant> answer;
    messenger.send(channel, message, [&answer](const QVariant &reply) { answer = reply; });
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 2000))
        return std::nullopt;
    return answer;
}

// Decodes a reply with the method codec and returns its error code, or an empty string for a
// successful reply, so a comparison against a code fails visibly when no error came back.
QString errorCode(const QVariant &reply)
{
    const auto decoded = engine::MethodCodec::decodeReply(reply);
    return decoded.error ? decoded.error->code : QString();
}

class MessengerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler passes the message back as it is, so any change seen in the reply was made
        // on the way, not here.
        messenger.setMessageHandler(echoChannel, [this](const QVariant &message, const engine::Messenger::Reply &reply) {
            ++deliveries;
            reply(message);
        });
    }

    engine::Messenger messenger;
    // Counts handler calls, letting a test show that a refused message never reached the handler.
    int deliveries = 0;
};

TEST_F(MessengerTest, CarriesEveryStandardValueKind)
{
    const QVariantMap nested{{QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), QVariant()}},
                             {QStringLiteral("flag"), false}};
    // The same map as nested after a round trip: the int 1 inside the list comes back as qint64,
    // while the string, the null and the bool flag keep their types.
    const QVariantMap nestedWidened{{QStringLiteral("list"), QVariantList{qint64(1), QStringLiteral("two"), QVariant()}},
                                    {QStringLiteral("flag"), false}};
    // Each row pairs a sent value with what comes back: a plain int widens to qint64 (42 becomes
    // qint64 42), nullptr comes back as an empty QVariant, and the widening also applies inside
    // lists and maps.
    const ValueCase cases[] = {
        {"null", QVariant(), QVariant()},
        {"nullptr", QVariant::fromValue(nullptr), QVariant()},
        {"bool", true, true},
        {"int widened", 42, QVariant::fromValue(qint64(42))},
        {"int64", QVariant::fromValue(qint64(1) << 40), QVariant::fromValue(qint64(1) << 40)},
        {"double", 2.5, 2.5},
        {"string", QStringLiteral("Grüße"), QStringLiteral("Grüße")},
        {"bytes", QByteArray("\x00\x01\xff", 3), QByteArray("\x00\x01\xff", 3)},
        {"list", QVariantList{1, 2.0, QStringLiteral("x")}, QVariantList{qint64(1), 2.0, QStringLiteral("x")}},
        {"nested map", nested, nestedWidened},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QVariant> answer = sendAndWait(messenger, echoChannel, c.sent);
        ASSERT_TRUE(answer.has_value());
        // The type is checked on its own because QVariant equality alone could accept an int where
        // a qint64 is expected.
        EXPECT_EQ(answer->typeId(), c.expected.typeId());
        EXPECT_EQ(*answer, c.expected);
    }
}

TEST_F(MessengerTest, RefusesValuesOutsideTheStandardEncoding)
{
    // Dates, string lists, points and unsigned ints fall outside the encoding even when nested
    // inside a map or list, and each is answered with "invalid-argument".
    const ValueCase cases[] = {
        {"date", QDateTime::currentDateTimeUtc(), {}},
        {"string list", QStringList{QStringLiteral("a")}, {}},
        {"point inside a map", QVariantMap{{QStringLiteral("p"), QPoint(1, 2)}}, {}},
        {"unsigned inside a list", QVariantList{QVariant::fromValue(7u)}, {}},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QVariant> answer = sendAndWait(messenger, echoChannel, c.sent);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(errorCode(*answer), QStringLiteral("invalid-argument"));
    }
    // Refusal happens before delivery, so the echo handler runs for none of the four cases.
    EXPECT_EQ(deliveries, 0);
}

TEST_F(MessengerTest, DeliversAndRepliesOnlyAfterSendReturns)
{
    bool replied = false;
    messenger.send(echoChannel, QStringLiteral("ping"), [&replied](const QVariant &) { replied = true; });
    // Right after send neither delivery nor reply has happened; both wait for a later turn of the
    // event loop.
    EXPECT_EQ(deliveries, 0);
    EXPECT_FALSE(replied);
    EXPECT_TRUE(QTest::qWaitFor([&replied] { return replied; }, 2000));
    EXPECT_EQ(deliveries, 1);
}

TEST_F(MessengerTest, ReplyFromAWorkerThreadArrivesOnTheMessengersThread)
{
    std::thread worker;
    // The handler returns at once and passes the Reply by value to a worker thread, which answers
    // later with the number doubled, so 21 becomes 42.
    messenger.setMessageHandler(QStringLiteral("test/worker"), [&worker](const QVariant &message, engine::Messenger::Reply reply) {
        worker = std::thread([message, reply] { reply(message.toLongLong() * 2); });
    });
    QThread *replyThread = nullptr;
    std::optional<QVariant> answer;
    messenger.send(QStringLiteral("test/worker"), 21, [&](const QVariant &reply) {
        replyThread = QThread::currentThread();
        answer = reply;
    });
    ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 2000));
    worker.join();
    // Although reply was called on the worker, the callback runs on the messenger's thread.
    EXPECT_EQ(replyThread, messenger.thread());
    EXPECT_EQ(*answer, QVariant::fromValue(qint64(42)));
}

TEST_F(MessengerTest, SendFromAWorkerThreadIsDeliveredOnTheMessengersThread)
{
    QThread *handlerThread = nullptr;
    messenger.setMessageHandler(QStringLiteral("test/from-worker"), [&handlerThread](const QVariant &, const engine::Messenger::Reply &) {
        handlerThread = QThread::currentThread();
    });
    // The worker is joined before the loop is pumped, and the check below shows the handler ran on
    // the messenger's thread rather than on the sending thread.
    std::thread([this] { messenger.send(QStringLiteral("test/from-worker"), 1); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&handlerThread] { return handlerThread != nullptr; }, 2000));
    EXPECT_EQ(handlerThread, messenger.thread());
}

TEST_F(MessengerTest, AnswersUnknownAndRemovedChannelsWithChannelNotFound)
{
    const std::optional<QVariant> unknown = sendAndWait(messenger, QStringLiteral("test/nobody"), 1);
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(errorCode(*unknown), QStringLiteral("channel-not-found"));

    // An empty handler removes the channel, so a later send gets the same error as a channel that
    // was never registered.
    messenger.setMessageHandler(echoChannel, {});
    EXPECT_FALSE(messenger.hasMessageHandler(echoChannel));
    const std::optional<QVariant> removed = sendAndWait(messenger, echoChannel, 1);
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(errorCode(*removed), QStringLiteral("channel-not-found"));
}

TEST_F(MessengerTest, AnswersNoReplyWhenTheHandlerDropsTheMessage)
{
    // This handler never calls reply, yet the sender still gets an answer, a "no-reply" error,
    // rather than none.
    messenger.setMessageHandler(QStringLiteral("test/silent"), [](const QVariant &, const engine::Messenger::Reply &) {});
    const std::optional<QVariant> answer = sendAndWait(messenger, QStringLiteral("test/silent"), 1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(errorCode(*answer), QStringLiteral("no-reply"));
}

TEST_F(MessengerTest, KeepsOnlyTheFirstOfTwoAnswers)
{
    // Only the first reply reaches the sender; the second is dropped.
    messenger.setMessageHandler(QStringLiteral("test/twice"), [](const QVariant &, const engine::Messenger::Reply &reply) {
        reply(QStringLiteral("first"));
        reply(QStringLiteral("second"));
    });
    QVariantList answers;
    messenger.send(QStringLiteral("test/twice"), 1, [&answers](const QVariant &reply) { answers.append(reply); });
    ASSERT_TRUE(QTest::qWaitFor([&answers] { return !answers.isEmpty(); }, 2000));
    // The second answer must never arrive: only a pause can show that.
    letTimePass(std::chrono::milliseconds(50));
    EXPECT_EQ(answers, QVariantList{QStringLiteral("first")});
}

} // namespace
