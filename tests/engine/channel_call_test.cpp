/*
 * Checks callMethod, which turns a method channel call into a coroutine task. A handler on a test
 * channel sums a list, refuses with an error, or reports the method as not implemented. run drives
 * one call through outcomeOf, so a thrown PlatformException comes back as data. The tests check
 * the returned value, the error codes, message, details and what(), and the channel-not-found code
 * when no handler is set.
 */
#include "channel_call.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>

#include <qcoro/qcorotask.h>
#include "await_task.h"

namespace {

struct CallOutcome
{
    QVariant result;
    std::optional<PlatformException> error;
};

// waitFor would wait forever on a task that throws, so the exception is caught inside.
QCoro::Task<CallOutcome> outcomeOf(QCoro::Task<QVariant> call)
{
    try {
        // co_await rethrows what the call task threw, and the catch turns it into an outcome; only
        // PlatformException is caught.
        co_return CallOutcome{.result = co_await std::move(call), .error = std::nullopt};
    } catch (const PlatformException &error) {
        co_return CallOutcome{.result = {}, .error = error};
    }
}

class ChannelCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler is set through a channel object that goes away at once; later calls reach it
        // through the messenger under channelName.
        engine::MethodChannel(&messenger, channelName)
            .setMethodCallHandler([](const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result) {
                if (call.method == QLatin1String("sum")) {
                    const QVariantList terms = call.arguments.toList();
                    qint64 sum = 0;
                    for (const QVariant &term : terms)
                        sum += term.toLongLong();
                    result->success(sum);
                } else if (call.method == QLatin1String("refuse")) {
                    result->error(QStringLiteral("permission-denied"), QStringLiteral("Not yours"), QStringLiteral("doc/1"));
                } else {
                    result->notImplemented();
                }
            });
    }

    // Runs one call to its end and reports the result, or the error code of what it threw.
    QVariant run(const QString &method, const QVariant &arguments, QString *errorCode = nullptr)
    {
        engine::MethodChannel channel(&messenger, channelName);
        const CallOutcome outcome = awaitTask(outcomeOf(callMethod(channel, method, arguments)));
        if (outcome.error) {
            if (errorCode)
                *errorCode = outcome.error->code();
            // A copy is kept so a test can read message, details and what() after the call.
            lastError = std::make_unique<PlatformException>(*outcome.error);
        }
        return outcome.result;
    }

    const QString channelName = QStringLiteral("test/call");
    engine::Messenger messenger;
    std::unique_ptr<PlatformException> lastError;
};

TEST_F(ChannelCallTest, ReturnsThePluginsResult)
{
    EXPECT_EQ(run(QStringLiteral("sum"), QVariantList{1, 2, 39}), QVariant::fromValue(qint64(42)));
}

TEST_F(ChannelCallTest, ThrowsThePluginsErrors)
{
    struct Case
    {
        const char *method;
        const char *code;
    };
    for (const Case &c : {Case{"refuse", "permission-denied"}, Case{"missing", "unimplemented"}}) {
        SCOPED_TRACE(c.method);
        QString code;
        run(QString::fromLatin1(c.method), {}, &code);
        EXPECT_EQ(code, QString::fromLatin1(c.code));
    }
    run(QStringLiteral("refuse"), {});
    ASSERT_TRUE(lastError);
    EXPECT_EQ(lastError->message(), QStringLiteral("Not yours"));
    EXPECT_EQ(lastError->details(), QStringLiteral("doc/1"));
    // what() joins the code and the message with ": ".
    EXPECT_STREQ(lastError->what(), "permission-denied: Not yours");
}

TEST_F(ChannelCallTest, ThrowsChannelNotFoundWhenNoPluginListens)
{
    // Setting an empty handler removes the plug-in's handler, so nothing answers on the channel.
    messenger.setMessageHandler(channelName, {});
    QString code;
    run(QStringLiteral("sum"), QVariantList{}, &code);
    EXPECT_EQ(code, QStringLiteral("channel-not-found"));
}

} // namespace
