/*
 * Builds the per-test authentication setup and the helpers the authentication tests share.
 * AuthTestStack owns a messenger, registers the plug-in on it and then puts the typed client on
 * top; its destructor tears down the client first. AuthStateRecorder subscribes to the client's
 * state stream and stores every event, so tests can wait for events and compare them.
 */
#include "auth_test_stack.h"

#include "firebase_app_registry.h"
#include "firebase_auth_plugin.h"

#include <QTest>
#include <QUuid>

AuthTestStack::AuthTestStack(const Options &options)
    : m_messenger(std::make_unique<engine::Messenger>())
{
    // The plug-in is a child of the messenger and goes with it.
    new FirebaseAuthPlugin(m_messenger.get(), FirebaseAuthPluginOptions{
                                                  .tokenFolder = options.tokenFolder,
                                                  .useKeychain = options.useKeychain,
                                                  .keychainService = QStringLiteral("Brevanto tests"),
                                                  .emulatorHost = options.emulatorHost,
                                                  .requestTimeout = options.requestTimeout,
                                              });
    m_auth = std::make_unique<FirebaseAuth>(m_messenger.get(), options.appName);
}

AuthTestStack::~AuthTestStack()
{
    m_auth.reset();
    // Let the client's cancel reach the plug-in before the messenger goes.
    QCoreApplication::processEvents();
}

QString registerUniqueApp()
{
    // A random UUID name keeps each test's app apart from every other test's in the process-wide
    // registry, together with the ID token the registry stores for it.
    const QString name = QStringLiteral("auth-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The project id is the one the emulator tests use in the path when they read recorded
    // e-mails.
    FirebaseAppRegistry::instance().initializeApp(name, FirebaseOptions{
                                                            .apiKey = QStringLiteral("demo-api-key"),
                                                            .appId = QStringLiteral("1:1234567890:web:brevanto"),
                                                            .projectId = QStringLiteral("demo-brevanto"),
                                                        });
    return name;
}

QString uniqueEmail()
{
    // Id128 formats the UUID as bare hex digits, so the address holds no braces or dashes.
    return QStringLiteral("user-") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral("@example.com");
}

AuthStateRecorder::AuthStateRecorder(FirebaseAuth &auth)
    : m_context(std::make_unique<QObject>())
{
    // The lambda captures this, so the recorder must stay in place. m_subscription is declared
    // last, so it is destroyed first, before the events vector and the context object.
    m_subscription = auth.authStateChanges(m_context.get(), [this](const std::optional<FirebaseUser> &user) {
        m_events.push_back(user);
    });
}

AuthStateRecorder::~AuthStateRecorder() = default;

bool AuthStateRecorder::waitForEvents(std::size_t count)
{
    // qWaitFor runs the event loop until the count is reached or 20 s pass, and returns false on
    // time-out. Any events beyond count still count as success.
    return QTest::qWaitFor([this, count] { return m_events.size() >= count; }, 20000);
}
