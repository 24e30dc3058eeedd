#include "auth_test_stack.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A port on which nothing listens.
quint16 closedPort()
{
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

class AuthNetworkFailureTest : public ::testing::TestWithParam<NetworkFailureCase>
{
};

TEST_P(AuthNetworkFailureTest, SignInFailsAsNetworkRequestFailedInBoundedTime)
{
    QTcpServer silentServer;
    std::vector<QTcpSocket *> heldConnections;
    quint16 port = closedPort();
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
    EXPECT_EQ(stack.auth().currentUser(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Failures, AuthNetworkFailureTest,
                         ::testing::Values(NetworkFailureCase{"ConnectionRefused", false},
                                           NetworkFailureCase{"NoAnswer", true}),
                         [](const auto &info) { return std::string(info.param.name); });
