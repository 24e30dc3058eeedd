/*
 * Builds one messenger for the test, a plugin registry on it, and a key-value store in a new
 * temporary folder. It registers the core, authentication and Firestore plugins. Authentication
 * uses the emulator host from the environment, keeps its tokens in that folder without a keychain,
 * and gives up on a request after 5 s. The authentication client is made on first use, and the
 * default app is set in the process-wide registry only on request.
 */
#include "app_cloud_stack.h"

#include <cloud_firestore_plugin.h>
#include <firebase_app_registry.h>
#include <firebase_auth_plugin.h>
#include <firebase_core_plugin.h>

#include <QCoreApplication>

// Members start in their declared order, so the folder exists before the store takes a path in it.
AppCloudStack::AppCloudStack()
    : m_messenger(std::make_unique<engine::Messenger>()),
      m_registry(std::make_unique<engine::PluginRegistry>(m_messenger.get())),
      m_store(std::make_shared<KeyValueStore>(m_folder.filePath(QStringLiteral("store.json"))))
{
    FirebaseCorePluginRegisterWithRegistrar(m_registry->registrarForPlugin(QStringLiteral("firebase_core")));
    // The plug-in is a child of the messenger and goes with it.
    new FirebaseAuthPlugin(m_messenger.get(),
                           FirebaseAuthPluginOptions{
                               .tokenFolder = m_folder.filePath(QStringLiteral("auth")),
                               .useKeychain = false,
                               .keychainService = QStringLiteral("Brevanto tests"),
                               .emulatorHost = qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST"),
                               .requestTimeout = std::chrono::milliseconds(5000),
                           });
    CloudFirestorePluginRegisterWithRegistrar(m_registry->registrarForPlugin(QStringLiteral("cloud_firestore")));
}

AppCloudStack::~AppCloudStack()
{
    // The client goes first. Processing events then delivers its cancels while the messenger still
    // exists; the members are destroyed after this body, in reverse order.
    m_auth.reset();
    // Let the clients' cancels reach the plug-ins before the messenger goes.
    QCoreApplication::processEvents();
}

FirebaseAppOptions AppCloudStack::demoOptions()
{
    return FirebaseAppOptions{
        .apiKey = QStringLiteral("demo-api-key"),
        .appId = QStringLiteral("1:1234567890:web:brevanto"),
        .messagingSenderId = QStringLiteral("1234567890"),
        .projectId = QStringLiteral("demo-brevanto"),
    };
}

void AppCloudStack::initializeDefaultApp(const FirebaseAppOptions &options)
{
    // "[DEFAULT]" is the name under which the default app is registered.
    FirebaseAppRegistry::instance().initializeApp(
        QStringLiteral("[DEFAULT]"),
        FirebaseOptions{.apiKey = options.apiKey, .appId = options.appId, .projectId = options.projectId,
                        .messagingSenderId = options.messagingSenderId});
}

QString AppCloudStack::defaultAppApiKey() const
{
    const std::optional<FirebaseOptions> app = FirebaseAppRegistry::instance().app();
    // Empty text when no default app is registered.
    return app ? app->apiKey : QString();
}

std::shared_ptr<FirebaseAuth> AppCloudStack::auth()
{
    // Made on first call and shared afterwards.
    if (!m_auth)
        m_auth = std::make_shared<FirebaseAuth>(m_messenger.get());
    return m_auth;
}
