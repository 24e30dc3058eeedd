/*
 * Tests a pair of method channels that share one messenger and one channel name: appSide invokes
 * methods and pluginSide answers them through the test plug-in's handler. The handler chooses how
 * to answer by the method name, so each test calls one method and checks the result or error the
 * caller sees. invoke waits on the event loop for the answer, records the thread the answer
 * arrived on, and flags any answer given before invokeMethod returns.
 */
#include "method_channel.h"

#include <QDate>
#include <QTest>
#include <QThread>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

// What one invocation produced: the decoded result, the error if the call failed, and the thread
// the completion callback ran on.
struct Answer
{
    QVariant result;
    std::optional<engine::MethodError> error;
    QThread *thread = nullptr;
};

// A plug-in with one method per way of answering.
void installTestPlugin(engine::MethodChannel &channel, std::thread &worker, int &calls)
{
    // calls counts every call that reached the handler, so a call refused before delivery leaves
    // it unchanged.
    channel.setMethodCallHandler([&worker, &calls](const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result) {
        ++calls;
        if (call.method == QLatin1String("echo")) {
            result->success(call.arguments);
        } else if (call.method == QLatin1String("fail")) {
            result->error(QStringLiteral("bad-thing"), QStringLiteral("It went wrong"), QVariantMap{{QStringLiteral("n"), 3}});
        } else if (call.method == QLatin1String("twice")) {
            result->success(QStringLiteral("first"));
            result->error(QStringLiteral("late"), QStringLiteral("ignored"));
        } else if (call.method == QLatin1String("drop")) {
            // The result goes out of scope unanswered.
        } else if (call.method == QLatin1String("oddResult")) {
            // QDate is outside the encoding, so the caller receives this success as an
            // "invalid-argument" error.
            result->success(QDate(2024, 1, 1));
        } else if (call.method == QLatin1String("onWorker")) {
            // The result is moved into the worker thread, which completes it with 7 after the
            // handler has already returned.
            worker = std::thread([result = std::shared_ptr<engine::MethodResult>(std::move(result))] { result->success(7); });
        } else {
            // Any other name, such as "unknownMethod", is answered with "unimplemented".
            result->notImplemented();
        }
    });
}

class MethodChannelTest : public ::testing::Test
{
protected:
    void SetUp() override { installTestPlugin(pluginSide, worker, calls); }
    // Joins the worker that the onWorker method may have started, because destroying a joinable
    // std::thread terminates the program.
    void TearDown() override
    {
        if (worker.joinable())
            worker.join();
    }

    Answer invoke(const QString &method, const QVariant &arguments = {})
    {
        std::optional<Answer> answer;
        appSide.invokeMethod(method, arguments, [&answer](const QVariant &result, const std::optional<engine::MethodError> &error) {
            answer = Answer{.result = result, .error = error, .thread = QThread::currentThread()};
        });
        // The answer must never come synchronously, even for methods that the handler answers at
        // once.
        EXPECT_FALSE(answer.has_value()) << "answered inside invokeMethod";
        EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 2000));
        // On timeout an empty Answer is returned, with no error and a null result, so the caller's
        // checks fail.
        return answer.value_or(Answer{});
    }

    engine::Messenger messenger;
    // Both channels use the same name on the same messenger: pluginSide holds the handler, and
    // appSide's invocations reach it.
    engine::MethodChannel pluginSide{&messenger, QStringLiteral("test/methods")};
    engine::MethodChannel appSide{&messenger, QStringLiteral("test/methods")};
    std::thread worker;
    int calls = 0;
};

TEST_F(MethodChannelTest, ReturnsTheResultOfACall)
{
    const QVariantMap arguments{{QStringLiteral("name"), QStringLiteral("x")}, {QStringLiteral("count"), 2}};
    const Answer answer = invoke(QStringLiteral("echo"), arguments);
    EXPECT_FALSE(answer.error.has_value());
    EXPECT_EQ(answer.result.toMap().value(QStringLiteral("name")), QStringLiteral("x"));
    // The int count 2 comes back as LongLong, the same widening the messenger applies.
    EXPECT_EQ(answer.result.toMap().value(QStringLiteral("count")).typeId(), QMetaType::LongLong);
}

TEST_F(MethodChannelTest, ReportsErrorsWithTheirCodes)
{
    struct Case
    {
        const char *method;
        const char *code;
    };
    // fail gives its own code, an unmatched name gives "unimplemented", a dropped result
    // "no-reply" and a result that cannot be encoded "invalid-argument".
    const Case cases[] = {
        {"fail", "bad-thing"},
        {"unknownMethod", "unimplemented"},
        {"drop", "no-reply"},
        {"oddResult", "invalid-argument"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        const Answer answer = invoke(QString::fromLatin1(c.method));
        ASSERT_TRUE(answer.error.has_value());
        EXPECT_EQ(answer.error->code, QString::fromLatin1(c.code));
    }
    const Answer failed = invoke(QStringLiteral("fail"));
    ASSERT_TRUE(failed.error.has_value());
    EXPECT_EQ(failed.error->message, QStringLiteral("It went wrong"));
    // The details keep their map shape, and the int 3 inside comes back as qint64.
    EXPECT_EQ(failed.error->details.toMap().value(QStringLiteral("n")), QVariant::fromValue(qint64(3)));
}

TEST_F(MethodChannelTest, CountsOnlyTheFirstCompletion)
{
    const Answer answer = invoke(QStringLiteral("twice"));
    EXPECT_FALSE(answer.error.has_value());
    EXPECT_EQ(answer.result, QStringLiteral("first"));
}

TEST_F(MethodChannelTest, RefusesArgumentsOutsideTheStandardEncoding)
{
    const Answer answer = invoke(QStringLiteral("echo"), QVariantMap{{QStringLiteral("when"), QDate(2024, 1, 1)}});
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_EQ(answer.error->code, QStringLiteral("invalid-argument"));
    // calls stays 0 because the date argument is refused before the handler runs.
    EXPECT_EQ(calls, 0);
}

TEST_F(MethodChannelTest, ResultCompletedOnAWorkerThreadArrivesOnTheMessengersThread)
{
    const Answer answer = invoke(QStringLiteral("onWorker"));
    EXPECT_FALSE(answer.error.has_value());
    EXPECT_EQ(answer.result, QVariant::fromValue(qint64(7)));
    EXPECT_EQ(answer.thread, messenger.thread());
}

TEST_F(MethodChannelTest, AnswersChannelNotFoundWithoutAHandler)
{
    // Removing the handler leaves the channel unknown to the messenger, so the caller gets
    // "channel-not-found".
    pluginSide.setMethodCallHandler({});
    const Answer answer = invoke(QStringLiteral("echo"));
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_EQ(answer.error->code, QStringLiteral("channel-not-found"));
}

} // namespace
