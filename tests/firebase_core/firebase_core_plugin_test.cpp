/*
 * Tests drive the plugin through a method channel on an in-process messenger. SetUp registers the
 * plugin with a registry that shares that messenger. invoke sends one call and waits for the reply
 * callback. Each test checks the reply and also the process-wide FirebaseAppRegistry singleton,
 * which outlives single tests, so TearDown removes every app name the tests register.
 */
#include "firebase_app_registry.h"
#include "firebase_core_plugin.h"
#include "method_channel.h"
#include "plugin_registry.h"

#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Builds a map with every option key the plugin checks. authDomain and storageBucket are derived
// from projectId, so "demo-list" gives "demo-list.firebaseapp.com" and "demo-list.appspot.com".
QVariantMap completeOptions(const QString &projectId)
{
    return {{QStringLiteral("apiKey"), QStringLiteral("AIzaSyTestKeyTestKeyTestKeyTestKeyTest")},
            {QStringLiteral("appId"), QStringLiteral("1:1234:web:abcd")},
            {QStringLiteral("projectId"), projectId},
            {QStringLiteral("messagingSenderId"), QStringLiteral("1234")},
            {QStringLiteral("authDomain"), projectId + QStringLiteral(".firebaseapp.com")},
            {QStringLiteral("storageBucket"), projectId + QStringLiteral(".appspot.com")},
            {QStringLiteral("measurementId"), QStringLiteral("G-TEST")}};
}

// One channel reply: a success leaves error empty, and a failure fills error.
struct Answer
{
    QVariant result;
    std::optional<engine::MethodError> error;
};

class FirebaseCorePluginTest : public ::testing::Test
{
protected:
    // Registration has to come before any invoke; until it does, nothing on the messenger handles
    // the channel name the tests call.
    void SetUp() override
    {
        FirebaseCorePluginRegisterWithRegistrar(registry.registrarForPlugin(QStringLiteral("FirebaseCorePlugin")));
    }

    // The registry is a singleton, so without this an app from one test would still exist in the
    // next. For example, "plugin-twice" from an earlier run would make a first initializeApp
    // answer duplicate-app.
    void TearDown() override
    {
        for (const QString &name : {QStringLiteral("plugin-complete"), QStringLiteral("plugin-incomplete"),
                                    QStringLiteral("plugin-twice")})
            FirebaseAppRegistry::instance().removeApp(name);
    }

    // The reply callback writes into a local optional, and qWaitFor runs the event loop until it
    // is set or 2000 ms pass. After a timeout the EXPECT fails and an empty Answer (null result,
    // no error) comes back, so the caller's own checks report the rest.
    Answer invoke(const QString &method, const QVariant &arguments = {})
    {
        std::optional<Answer> answer;
        channel.invokeMethod(method, arguments, [&answer](const QVariant &result, const std::optional<engine::MethodError> &error) {
            answer = Answer{.result = result, .error = error};
        });
        EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 2000));
        return answer.value_or(Answer{});
    }

    // The argument shape initializeApp reads: the app name and its options, which may be any
    // QVariant so that tests can send wrong types.
    static QVariantMap initializeArguments(const QString &name, const QVariant &options)
    {
        return {{QStringLiteral("name"), name}, {QStringLiteral("options"), options}};
    }

    // Declared before registry and channel, so C++ constructs it first and both can take its
    // address.
    engine::Messenger messenger;
    engine::PluginRegistry registry{&messenger};
    engine::MethodChannel channel{&messenger, QStringLiteral("brevanto/firebase_core")};
};

TEST_F(FirebaseCorePluginTest, InitializesAnAppWithCompleteOptions)
{
    const QVariantMap options = completeOptions(QStringLiteral("demo-complete"));
    const Answer answer = invoke(QStringLiteral("initializeApp"), initializeArguments(QStringLiteral("plugin-complete"), options));

    // The streamed code is only evaluated when the assertion fails, which is exactly when error
    // holds a value.
    ASSERT_FALSE(answer.error.has_value()) << answer.error->code.toStdString();
    EXPECT_EQ(answer.result.toMap().value(QStringLiteral("name")), QStringLiteral("plugin-complete"));
    // The reply echoes the options unchanged, and the registry stores the same map.
    EXPECT_EQ(answer.result.toMap().value(QStringLiteral("options")).toMap(), options);
    const std::optional<FirebaseOptions> stored = FirebaseAppRegistry::instance().app(QStringLiteral("plugin-complete"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->toMap(), options);
}

// Each case removes or breaks one part of otherwise complete options. All cases use the same app
// name, so the final check shows that none of them stored anything.
TEST_F(FirebaseCorePluginTest, RefusesIncompleteOptions)
{
    const QVariantMap full = completeOptions(QStringLiteral("demo-incomplete"));
    struct Case
    {
        const char *name;
        QVariant options;
    };
    QVariantMap noKey = full;
    noKey.remove(QStringLiteral("apiKey"));
    QVariantMap emptyProject = full;
    // Present but empty: a projectId equal to an empty text counts as missing.
    emptyProject.insert(QStringLiteral("projectId"), QString());
    QVariantMap numericAppId = full;
    // Right key, wrong type: an int where a text is required.
    numericAppId.insert(QStringLiteral("appId"), 5);
    const Case cases[] = {{"no api key", noKey}, {"empty project id", emptyProject}, {"app id not a text", numericAppId},
                          {"no options", QVariant()}, {"options not a map", QStringLiteral("options")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = invoke(QStringLiteral("initializeApp"), initializeArguments(QStringLiteral("plugin-incomplete"), c.options));
        ASSERT_TRUE(answer.error.has_value());
        EXPECT_EQ(answer.error->code, QStringLiteral("invalid-options"));
    }
    EXPECT_FALSE(FirebaseAppRegistry::instance().app(QStringLiteral("plugin-incomplete")).has_value());
}

// A second initializeApp with identical options succeeds. Options with another projectId answer
// duplicate-app, and the stored app keeps the first project id.
TEST_F(FirebaseCorePluginTest, AcceptsTheSameOptionsAgainButNotOtherOnes)
{
    const QVariantMap first = completeOptions(QStringLiteral("demo-twice"));
    EXPECT_FALSE(invoke(QStringLiteral("initializeApp"), initializeArguments(QStringLiteral("plugin-twice"), first)).error);
    EXPECT_FALSE(invoke(QStringLiteral("initializeApp"), initializeArguments(QStringLiteral("plugin-twice"), first)).error);

    const Answer other = invoke(QStringLiteral("initializeApp"),
                                initializeArguments(QStringLiteral("plugin-twice"), completeOptions(QStringLiteral("demo-other"))));
    ASSERT_TRUE(other.error.has_value());
    EXPECT_EQ(other.error->code, QStringLiteral("duplicate-app"));
    EXPECT_EQ(FirebaseAppRegistry::instance().app(QStringLiteral("plugin-twice"))->projectId, QStringLiteral("demo-twice"));
}

// The apps reply is a list of names. Its length is compared with the registry's own count, because
// the registry is shared and may hold apps other than this test's.
TEST_F(FirebaseCorePluginTest, ListsTheInitializedApps)
{
    ASSERT_FALSE(invoke(QStringLiteral("initializeApp"),
                        initializeArguments(QStringLiteral("plugin-complete"), completeOptions(QStringLiteral("demo-list"))))
                     .error);
    const Answer answer = invoke(QStringLiteral("apps"));
    ASSERT_FALSE(answer.error.has_value());
    ASSERT_EQ(answer.result.typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(answer.result.toList().contains(QStringLiteral("plugin-complete")));
    EXPECT_EQ(answer.result.toList().size(), FirebaseAppRegistry::instance().appNames().size());
}

// Any method the plugin does not handle answers with the error code "unimplemented" instead of
// leaving the call without a reply.
TEST_F(FirebaseCorePluginTest, AnswersUnknownMethodsAsNotImplemented)
{
    const Answer answer = invoke(QStringLiteral("deleteApp"));
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_EQ(answer.error->code, QStringLiteral("unimplemented"));
}

} // namespace
