/*
 * Checks the process-wide app registry and the options value it stores.
 * FirebaseAppRegistry::instance() is shared by every test in the binary, so the tests use their
 * own app names and remove the apps they add. The options tests cover the completeness rule and
 * the round trip through the map form.
 */
#include "firebase_app_registry.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

FirebaseOptions options(const QString &projectId)
{
    // The returned options are complete: key, app id and project are all set.
    return {.apiKey = QStringLiteral("key"), .appId = QStringLiteral("1:2:web:3"), .projectId = projectId};
}

TEST(FirebaseAppRegistryTest, KeepsAppsInOrderAndReplacesOptions)
{
    FirebaseAppRegistry &registry = FirebaseAppRegistry::instance();
    registry.initializeApp(QStringLiteral("registry-a"), options(QStringLiteral("demo-a")));
    registry.initializeApp(QStringLiteral("registry-b"), options(QStringLiteral("demo-b")));
    // Initialising registry-a again must replace its options without adding a second entry.
    registry.initializeApp(QStringLiteral("registry-a"), options(QStringLiteral("demo-c")));

    const QStringList names = registry.appNames();
    // registry-b directly follows registry-a, so initialising an app again keeps its first
    // position in the list.
    EXPECT_EQ(names.indexOf(QStringLiteral("registry-a")) + 1, names.indexOf(QStringLiteral("registry-b")));
    EXPECT_EQ(names.count(QStringLiteral("registry-a")), 1);
    ASSERT_TRUE(registry.app(QStringLiteral("registry-a")).has_value());
    EXPECT_EQ(registry.app(QStringLiteral("registry-a"))->projectId, QStringLiteral("demo-c"));
    EXPECT_FALSE(registry.app(QStringLiteral("registry-none")).has_value());

    registry.removeApp(QStringLiteral("registry-a"));
    registry.removeApp(QStringLiteral("registry-b"));
    EXPECT_FALSE(registry.app(QStringLiteral("registry-a")).has_value());
    EXPECT_FALSE(registry.appNames().contains(QStringLiteral("registry-b")));
}

TEST(FirebaseAppRegistryTest, KeepsOneIdTokenPerAppAcrossThreads)
{
    FirebaseAppRegistry &registry = FirebaseAppRegistry::instance();
    std::vector<std::thread> writers;
    // Each of four threads writes only its own app's token, 500 times. Each app's final value is
    // therefore the last write of its thread.
    for (int n = 0; n < 4; ++n) {
        writers.emplace_back([&registry, n] {
            const QString app = QStringLiteral("token-app-%1").arg(n);
            for (int round = 0; round < 500; ++round)
                registry.setIdToken(app, QStringLiteral("token-%1-%2").arg(n).arg(round));
        });
    }
    for (std::thread &writer : writers)
        writer.join();

    // Thread 2's last round is 499, which gives token-2-499.
    EXPECT_EQ(registry.idToken(QStringLiteral("token-app-2")), QStringLiteral("token-2-499"));
    // After an empty token is set, the app reads back empty, the same as an app never given a
    // token.
    registry.setIdToken(QStringLiteral("token-app-2"), {});
    EXPECT_TRUE(registry.idToken(QStringLiteral("token-app-2")).isEmpty());
    EXPECT_TRUE(registry.idToken(QStringLiteral("token-app-unknown")).isEmpty());
}

TEST(FirebaseOptionsTest, IsCompleteOnlyWithKeyAppIdAndProject)
{
    struct Case
    {
        const char *name;
        FirebaseOptions options;
        bool complete;
    };
    const FirebaseOptions full = options(QStringLiteral("demo-x"));
    FirebaseOptions noKey = full;
    noKey.apiKey.clear();
    FirebaseOptions noAppId = full;
    noAppId.appId.clear();
    FirebaseOptions noProject = full;
    noProject.projectId.clear();
    const Case cases[] = {
        {"all three", full, true}, {"no key", noKey, false}, {"no app id", noAppId, false}, {"no project", noProject, false}};
    for (const Case &c : cases) {
        // SCOPED_TRACE adds the row's name to any failure message.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.options.isComplete(), c.complete);
    }
}

TEST(FirebaseOptionsTest, ReadsTheChannelMapAndIgnoresValuesThatAreNotTexts)
{
    FirebaseOptions all = options(QStringLiteral("demo-map"));
    all.messagingSenderId = QStringLiteral("123");
    all.authDomain = QStringLiteral("demo-map.firebaseapp.com");
    all.storageBucket = QStringLiteral("demo-map.appspot.com");
    all.measurementId = QStringLiteral("G-1");
    // Every field must survive toMap followed by fromMap unchanged.
    EXPECT_EQ(FirebaseOptions::fromMap(all.toMap()), all);

    QVariantMap odd = all.toMap();
    // A number under projectId is read as empty text, and a missing apiKey as empty, while the
    // other fields are still read.
    odd.insert(QStringLiteral("projectId"), 42);
    odd.remove(QStringLiteral("apiKey"));
    const FirebaseOptions read = FirebaseOptions::fromMap(odd);
    EXPECT_TRUE(read.projectId.isEmpty());
    EXPECT_TRUE(read.apiKey.isEmpty());
    EXPECT_EQ(read.appId, all.appId);
}

} // namespace
