/*
 * Checks that sign-in fails with network-request-failed within a bounded time when the service
 * cannot be reached. It also checks that a client for an app never registered is refused with
 * no-app. The network cases point the plug-in's emulator host at a local port that either has no
 * listener or accepts connections and never replies. A 500 ms request time-out must end the wait
 * in both cases. The refusal test checks the error from the call and the error delivered on the
 * authentication-state stream.
 */
#include "auth_test_stack.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A port on which nothing listens.
quint16 closedPort()
{
    // Port 0 lets the system choose a free port; closing the probe right after leaves that port
    // with no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

struct NetworkFailureCase
{
    const char *name;
    bool serverAcceptsButNeverAnswers;
};

void PrintTo(const NetworkFailureCase &failureCase, std::ostream *out)
{
    *out << failureCase.name;
}

class AuthNetworkFailureTest : public ::testing::TestWithParam<NetworkFailureCase>
{
};

TEST_P(AuthNetworkFailureTest, SignInFailsAsNetworkRequestFailedInBoundedTime)
{
    QTcpServer silentServer;
    std::vector<QTcpSocket *> heldConnections;
    quint16 port = closedPort();
    // Accepted sockets are kept in heldConnections so their connections stay open with no reply.
    // The client must then rely on its own time-out rather than on a refused connection.
    if (GetParam().serverAcceptsButNeverAnswers) {
        ASSERT_TRUE(silentServer.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&silentServer, &QTcpServer::newConnection, &silentServer, [&] {
            while (silentServer.hasPendingConnections())
                heldConnections.push_back(silentServer.nextPendingConnection());
        });
        port = silentServer.serverPort();
    }
    QTemporaryDir folder;
    AuthTestStack stack({
        .appName = registerUniqueApp(),
        .tokenFolder = folder.path(),
        .emulatorHost = QStringLiteral("127.0.0.1:%1").arg(port),
        .useKeychain = false,
        .requestTimeout = std::chrono::milliseconds(500),
    });

    QElapsedTimer clock;
    clock.start();
    const auto code = errorCodeOf(stack.auth().signInWithEmailAndPassword(uniqueEmail(), QStringLiteral("secret-1")));

    EXPECT_EQ(code, QStringLiteral("network-request-failed"));
    // Bounded by the request time-out, with room for a slow machine.
    EXPECT_LT(clock.elapsed(), 10000);
    // A failed sign-in must leave no user behind.
    EXPECT_EQ(stack.auth().currentUser(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Failures, AuthNetworkFailureTest,
                         ::testing::Values(NetworkFailureCase{"ConnectionRefused", false},
                                           NetworkFailureCase{"NoAnswer", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FirebaseAuthPluginTest, AppThatWasNotInitialisedIsRefused)
{
    QTemporaryDir folder;
    // This app name is never passed to the app registry, unlike the names from registerUniqueApp.
    AuthTestStack stack({.appName = QStringLiteral("never-initialised"), .tokenFolder = folder.path()});
    std::optional<QString> streamError;
    QObject context;
    const auto subscription = stack.auth().authStateChanges(
        &context, [](const std::optional<FirebaseUser> &) {},
        [&streamError](const PlatformException &error) { streamError = error.code(); });

    EXPECT_EQ(errorCodeOf(stack.auth().signInWithEmailAndPassword(uniqueEmail(), QStringLiteral("secret-1"))),
              QStringLiteral("no-app"));
    // The stream error arrives through the event loop, so the test spins it for up to 5 s waiting
    // for the error.
    ASSERT_TRUE(QTest::qWaitFor([&streamError] { return streamError.has_value(); }, 5000));
    EXPECT_EQ(streamError, QStringLiteral("no-app"));
}
