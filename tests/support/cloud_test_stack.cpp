/*
 * Builds and tears down the per-machine cloud setup and adds static helpers for tests. The
 * constructor registers a cloud app under a random name, attaches the authentication plug-in to
 * the stack's messenger, registers the Firestore plug-in through the registry, and only then
 * creates the auth client and the store. Members are initialised in declaration order, so the
 * folder exists before the store path is taken from it, and the messenger exists before the
 * registry that takes its pointer.
 */
#include "cloud_test_stack.h"

#include <cloud_firestore_plugin.h>
#include <firebase_app_registry.h>
#include <firebase_auth_plugin.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>
#include <QUuid>

CloudTestStack::CloudTestStack(QString authEmulatorHost)
    : m_appName(QStringLiteral("cloud-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_storePath(m_folder.filePath(QStringLiteral("store.json"))),
      m_messenger(std::make_unique<engine::Messenger>()),
      m_registry(std::make_unique<engine::PluginRegistry>(m_messenger.get()))
{
    // An empty argument falls back to the environment; if that is empty too, the plug-in gets an
    // empty host.
    if (authEmulatorHost.isEmpty())
        authEmulatorHost = qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST");
    FirebaseAppRegistry::instance().initializeApp(
        m_appName, FirebaseOptions{.apiKey = QStringLiteral("demo-api-key"),
                                   .appId = QStringLiteral("1:1234567890:web:brevanto"),
                                   .projectId = QStringLiteral("demo-brevanto")});
    // The plug-in is a child of the messenger and goes with it.
    new FirebaseAuthPlugin(m_messenger.get(),
                           FirebaseAuthPluginOptions{
                               .tokenFolder = m_folder.filePath(QStringLiteral("auth")),
                               .useKeychain = false,
                               .keychainService = QStringLiteral("Brevanto tests"),
                               .emulatorHost = authEmulatorHost,
                               .requestTimeout = std::chrono::milliseconds(5000),
                           });
    CloudFirestorePluginRegisterWithRegistrar(
        m_registry->registrarForPlugin(QStringLiteral("cloud_firestore")));
    // The client comes after the plug-in, on the same messenger and app name, so its calls reach
    // that plug-in.
    m_auth = std::make_shared<FirebaseAuth>(m_messenger.get(), m_appName);
    m_store = std::make_shared<KeyValueStore>(m_storePath);
}

CloudTestStack::~CloudTestStack()
{
    // Drops only this stack's reference; anyone else holding the shared pointer keeps the client
    // alive.
    m_auth.reset();
    // Let the client's cancel reach the plug-in before the messenger goes.
    QCoreApplication::processEvents();
}

QString CloudTestStack::missingEmulators()
{
    QStringList missing;
    // Both names are checked. For example, with only FIRESTORE_EMULATOR_HOST unset, the result is
    // "FIRESTORE_EMULATOR_HOST not set: …".
    for (const char *name : {"FIREBASE_AUTH_EMULATOR_HOST", "FIRESTORE_EMULATOR_HOST"})
        if (qEnvironmentVariableIsEmpty(name))
            missing << QString::fromLatin1(name);
    if (missing.isEmpty())
        return {};
    return missing.join(QStringLiteral(", ")) +
           QStringLiteral(" not set: scripts/test starts the local cloud and sets them");
}

QString CloudTestStack::deadHost()
{
    QTcpServer probe;
    // Port 0 asks the system for a free port. Closing the server leaves that port with no
    // listener. If listen fails, serverPort gives 0.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

QString CloudTestStack::uniqueEmail()
{
    // Id128 gives 32 hex digits with no braces or dashes.
    return QStringLiteral("user-") + QUuid::createUuid().toString(QUuid::Id128) +
           QStringLiteral("@example.com");
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    // Processes events between checks and returns as soon as the condition holds.
    return QTest::qWaitFor(condition, timeoutMs);
}
