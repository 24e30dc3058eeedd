/*
 * Checks the client calls that initialise apps and list them over a messenger with the core
 * plug-in registered. Each test wraps a client task in errorCodeOf or appsOrNothing, so a
 * PlatformException becomes a value to compare instead of an escaping exception. The tests then
 * inspect the process-wide app registry directly. TearDown removes the two app names the tests use
 * from that shared registry.
 */
#include "firebase_app.h"
#include "firebase_app_registry.h"
#include "firebase_core_plugin.h"
#include "platform_exception.h"
#include "plugin_registry.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <optional>
#include "await_task.h"

namespace {

FirebaseAppOptions demoOptions()
{
    return {.apiKey = QStringLiteral("AIzaSyTestKeyTestKeyTestKeyTestKeyTest"),
            .appId = QStringLiteral("1:1234:web:abcd"),
            .messagingSenderId = QStringLiteral("1234"),
            .projectId = QStringLiteral("demo-brevanto"),
            .authDomain = QStringLiteral("demo-brevanto.firebaseapp.com"),
            .storageBucket = QStringLiteral("demo-brevanto.appspot.com"),
            .measurementId = QStringLiteral("G-TEST")};
}

// waitFor would wait forever on a task that throws, so each outcome is caught inside.
QCoro::Task<std::optional<QString>> errorCodeOf(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const PlatformException &error) {
        co_return error.code();
    }
    co_return std::nullopt;
}

QCoro::Task<QStringList> appsOrNothing(QCoro::Task<QStringList> task)
{
    try {
        // A failed listing becomes an empty list, so the contains checks fail instead of throwing
        // out of the test.
        co_return co_await std::move(task);
    } catch (const PlatformException &) {
        co_return QStringList{};
    }
}

class FirebaseAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registering the core plug-in on this fixture's messenger gives the client calls a
        // channel to reach.
        FirebaseCorePluginRegisterWithRegistrar(registry.registrarForPlugin(QStringLiteral("FirebaseCorePlugin")));
    }

    void TearDown() override
    {
        // The registry outlives the fixture, so the default app and the named app are removed
        // after each test.
        FirebaseAppRegistry::instance().removeApp(FirebaseApp::defaultAppName());
        FirebaseAppRegistry::instance().removeApp(QStringLiteral("client-named"));
    }

    engine::Messenger messenger;
    // registry is declared after messenger, so it is built from an already constructed messenger.
    engine::PluginRegistry registry{&messenger};
};

TEST_F(FirebaseAppTest, InitializesTheDefaultAppAndListsIt)
{
    EXPECT_EQ(awaitTask(errorCodeOf(FirebaseApp::initializeApp(&messenger, demoOptions()))), std::nullopt);

    const QStringList apps = awaitTask(appsOrNothing(FirebaseApp::apps(&messenger)));
    EXPECT_TRUE(apps.contains(FirebaseApp::defaultAppName()));
    const std::optional<FirebaseOptions> stored = FirebaseAppRegistry::instance().app();
    ASSERT_TRUE(stored.has_value());
    // The values are compared through toMap, since the stored value is a FirebaseOptions and the
    // input is a FirebaseAppOptions.
    EXPECT_EQ(stored->toMap(), demoOptions().toMap());
}

TEST_F(FirebaseAppTest, InitializesANamedApp)
{
    EXPECT_EQ(awaitTask(errorCodeOf(FirebaseApp::initializeApp(&messenger, QStringLiteral("client-named"), demoOptions()))),
              std::nullopt);
    EXPECT_TRUE(awaitTask(appsOrNothing(FirebaseApp::apps(&messenger))).contains(QStringLiteral("client-named")));
    // A named app must not fill the default slot that app() reads when given no name.
    EXPECT_FALSE(FirebaseAppRegistry::instance().app().has_value());
}

TEST_F(FirebaseAppTest, ThrowsForIncompleteOptions)
{
    FirebaseAppOptions options = demoOptions();
    // Without an app id the options are incomplete, and nothing must be stored.
    options.appId.clear();
    EXPECT_EQ(awaitTask(errorCodeOf(FirebaseApp::initializeApp(&messenger, options))), QStringLiteral("invalid-options"));
    EXPECT_FALSE(FirebaseAppRegistry::instance().app().has_value());
}

TEST_F(FirebaseAppTest, ThrowsWhenTheCorePluginIsNotRegistered)
{
    // A messenger with no plug-in registered has no channel for the call.
    engine::Messenger bare;
    EXPECT_EQ(awaitTask(errorCodeOf(FirebaseApp::initializeApp(&bare, demoOptions()))), QStringLiteral("channel-not-found"));
}

} // namespace
