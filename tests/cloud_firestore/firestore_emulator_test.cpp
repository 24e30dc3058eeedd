/*
 * Prepares each emulator test. It stops early unless FIRESTORE_EMULATOR_HOST is set, then
 * registers the "[DEFAULT]" app with the test project id. It then builds a messenger, a plug-in
 * registry that registers cloud_firestore on it, and a Firestore client on that same messenger, so
 * client calls reach the registered plug-in.
 */
#include "firestore_emulator_test.h"

#include "cloud_firestore_plugin.h"
#include "firebase_app_registry.h"

#include <QTcpServer>
#include <QUuid>

void FirestoreEmulatorTest::SetUp()
{
    // A failed ASSERT in SetUp skips the test body.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("FIRESTORE_EMULATOR_HOST"))
        << "FIRESTORE_EMULATOR_HOST is not set: start the emulator with scripts/local-cloud";
    FirebaseAppRegistry::instance().initializeApp(
        QStringLiteral("[DEFAULT]"),
        FirebaseOptions{.apiKey = QStringLiteral("demo-key"),
                        .appId = QStringLiteral("1:1:web:1"),
                        .projectId = QString::fromLatin1(projectId)});
    messenger = std::make_unique<engine::Messenger>();
    registry = std::make_unique<engine::PluginRegistry>(messenger.get());
    CloudFirestorePluginRegisterWithRegistrar(registry->registrarForPlugin(QStringLiteral("cloud_firestore")));
    firestore = std::make_unique<Firestore>(messenger.get());
}

QString FirestoreEmulatorTest::uniqueName(const QString &prefix)
{
    return prefix + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray FirestoreEmulatorTest::unreachableHost()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return {};
    const quint16 port = probe.serverPort();
    // Closing right away frees the port, so nothing listens on it when the tests use the address.
    probe.close();
    return QByteArrayLiteral("127.0.0.1:") + QByteArray::number(port);
}
