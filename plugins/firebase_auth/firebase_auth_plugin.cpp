/*
 * Serves the method channel and the auth-state event channel, routing each call by its "app"
 * argument to one AuthSession per app name. Each session is created on first use from the options
 * in FirebaseAppRegistry and paired with an AuthStateSinks that receives its state changes. Calls
 * are checked synchronously in handleMethodCall, then answered by a detached coroutine (answer,
 * then run) that owns the session and the result, so it does not touch the plug-in. AuthErrors
 * reach the caller with their code; other exceptions become an internal error.
 */
#include "firebase_auth_plugin.h"

#include "auth_error.h"
#include "auth_session.h"
#include "auth_state_sinks.h"
#include "firebase_app_registry.h"
#include "token_store.h"

#include <QVariantMap>

namespace {

// The app used when a call has no "app" argument or a null one.
const QString defaultAppName = QStringLiteral("[DEFAULT]");

AuthError invalidArgument(const QString &what)
{
    return AuthError(QStringLiteral("invalid-argument"), what);
}

// Null arguments count as an empty map, so argument-less calls fall back to the default app; any
// other non-map is rejected.
QVariantMap argumentMap(const QVariant &arguments)
{
    if (arguments.isNull())
        return {};
    if (arguments.typeId() != QMetaType::QVariantMap)
        throw invalidArgument(QStringLiteral("The arguments must be a map."));
    return arguments.toMap();
}

// A missing key yields an invalid QVariant, which isNull reports as null, so absent and explicit
// null both select the default app.
QString appNameOf(const QVariantMap &arguments)
{
    const QVariant app = arguments.value(QStringLiteral("app"));
    if (app.isNull())
        return defaultAppName;
    if (app.typeId() != QMetaType::QString || app.toString().isEmpty())
        throw invalidArgument(QStringLiteral("\"app\" must be a non-empty text."));
    return app.toString();
}

// A missing key also fails, since its invalid QVariant has no QString type; an empty text passes
// through unchanged.
QString requiredText(const QVariantMap &arguments, const QString &key)
{
    const QVariant value = arguments.value(key);
    if (value.typeId() != QMetaType::QString)
        throw invalidArgument(QLatin1Char('"') + key + QStringLiteral("\" must be a text."));
    return value.toString();
}

QVariant userValue(const AuthUser &user)
{
    return user.toMap();
}

// handleMethodCall answers notImplemented for any name outside this list before parsing arguments.
// run treats every name it has not matched earlier as "currentUser", so each name here needs its
// own branch there.
const QStringList &knownMethods()
{
    static const QStringList methods = {
        QStringLiteral("signInWithEmailAndPassword"),
        QStringLiteral("createUserWithEmailAndPassword"),
        QStringLiteral("updateDisplayName"),
        QStringLiteral("sendEmailVerification"),
        QStringLiteral("sendPasswordResetEmail"),
        QStringLiteral("reload"),
        QStringLiteral("signOut"),
        QStringLiteral("currentUser"),
    };
    return methods;
}

} // namespace

// Trimming means an environment value of only whitespace counts as empty, which selects the real
// services.
FirebaseAuthPluginOptions FirebaseAuthPluginOptions::defaults()
{
    return FirebaseAuthPluginOptions{
        .tokenFolder = TokenStore::defaultFolder(),
        .useKeychain = true,
        .keychainService = QStringLiteral("Brevanto"),
        .emulatorHost = qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST").trimmed(),
        .requestTimeout = std::chrono::milliseconds(15000),
    };
}

QString FirebaseAuthPlugin::channelName()
{
    return QStringLiteral("brevanto/firebase_auth");
}

QString FirebaseAuthPlugin::authStateChannelName()
{
    return QStringLiteral("brevanto/firebase_auth/auth_state");
}

// m_store is built from m_options, which is valid only because m_options is declared, and so
// initialised, before it. One token store is shared by every session this plug-in creates.
FirebaseAuthPlugin::FirebaseAuthPlugin(engine::Messenger *messenger, FirebaseAuthPluginOptions options)
    : QObject(messenger)
    , m_messenger(messenger)
    , m_channel(messenger, channelName())
    , m_stateChannel(messenger, authStateChannelName())
    , m_options(std::move(options))
    , m_store(std::make_shared<TokenStore>(TokenStore::Options{
          .folder = m_options.tokenFolder,
          .keychainService = m_options.keychainService,
          .useKeychain = m_options.useKeychain,
      }))
{
    // Both handlers capture this; the destructor clears them so the channels stop calling into a
    // deleted plug-in.
    m_channel.setMethodCallHandler([this](const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result) {
        handleMethodCall(call, std::move(result));
    });
    m_stateChannel.setStreamHandler(
        [this](const QVariant &arguments, std::shared_ptr<engine::EventSink> sink) { return listen(arguments, std::move(sink)); },
        [this](const QVariant &arguments) { return cancel(arguments); });
}

FirebaseAuthPlugin::~FirebaseAuthPlugin()
{
    // While the messenger itself is being torn down its handlers go with it.
    if (m_messenger) {
        m_channel.setMethodCallHandler({});
        m_stateChannel.setStreamHandler({}, {});
    }
}

void FirebaseAuthPlugin::handleMethodCall(const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result)
{
    // Checked before the arguments, so an unknown method with malformed arguments gets
    // notImplemented, not invalid-argument.
    if (!knownMethods().contains(call.method)) {
        result->notImplemented();
        return;
    }
    std::shared_ptr<AuthSession> target;
    try {
        // Malformed arguments and "no-app" are answered here, synchronously, before any coroutine
        // starts.
        target = session(appNameOf(argumentMap(call.arguments)));
    } catch (const AuthError &error) {
        result->error(error.code(), error.message());
        return;
    }
    // Runs on by itself and answers through the result; it holds no reference to this plug-in.
    answer(std::move(target), call, std::move(result));
}

// Takes the session and result by value so the coroutine frame owns them after the caller returns.
// Each call gets exactly one answer: success, the AuthError's code and message, or internalError
// for any other std::exception.
QCoro::Task<void> FirebaseAuthPlugin::answer(std::shared_ptr<AuthSession> session, engine::MethodCall call,
                                             std::unique_ptr<engine::MethodResult> result)
{
    try {
        result->success(co_await run(std::move(session), std::move(call)));
    } catch (const AuthError &error) {
        result->error(error.code(), error.message());
    } catch (const std::exception &) {
        result->error(AuthError::internalError(), QStringLiteral("The authentication plug-in failed unexpectedly."));
    }
}

QCoro::Task<QVariant> FirebaseAuthPlugin::run(std::shared_ptr<AuthSession> session, engine::MethodCall call)
{
    // Parsed again because only the session crossed over from handleMethodCall; it passed there,
    // so it does not throw here.
    const QVariantMap arguments = argumentMap(call.arguments);
    const QString &method = call.method;
    // Both texts are read before signIn is called, so a missing email or password throws
    // invalid-argument without contacting the service.
    if (method == QStringLiteral("signInWithEmailAndPassword")) {
        co_return userValue(co_await session->signIn(requiredText(arguments, QStringLiteral("email")),
                                                     requiredText(arguments, QStringLiteral("password"))));
    }
    if (method == QStringLiteral("createUserWithEmailAndPassword")) {
        co_return userValue(co_await session->signUp(requiredText(arguments, QStringLiteral("email")),
                                                     requiredText(arguments, QStringLiteral("password"))));
    }
    if (method == QStringLiteral("updateDisplayName"))
        co_return userValue(co_await session->updateDisplayName(requiredText(arguments, QStringLiteral("displayName"))));
    if (method == QStringLiteral("sendEmailVerification")) {
        // Methods with no result answer a null value.
        co_await session->sendEmailVerification();
        co_return QVariant();
    }
    if (method == QStringLiteral("sendPasswordResetEmail")) {
        co_await session->sendPasswordResetEmail(requiredText(arguments, QStringLiteral("email")));
        co_return QVariant();
    }
    if (method == QStringLiteral("reload"))
        co_return userValue(co_await session->reload());
    if (method == QStringLiteral("signOut")) {
        co_await session->signOut();
        co_return QVariant();
    }
    // "currentUser"
    co_await session->ensureRestored();
    co_return AuthStateSinks::encode(session->currentUser());
}

std::optional<engine::MethodError> FirebaseAuthPlugin::listen(const QVariant &arguments,
                                                              std::shared_ptr<engine::EventSink> sink)
{
    std::shared_ptr<AuthSession> target;
    QString appName;
    try {
        appName = appNameOf(argumentMap(arguments));
        target = session(appName);
    } catch (const AuthError &error) {
        return engine::MethodError{error.code(), error.message(), {}};
    }
    // The first event is the state once the kept sign-in is settled; the sink joins the others
    // in the same step, so no later change can slip between the two.
    std::shared_ptr<AuthStateSinks> sinks = m_sinks.at(appName);
    // The lambda captures nothing and takes everything as parameters, because a coroutine's
    // parameters are moved into its frame while this temporary lambda is destroyed at its first
    // suspension.
    [](std::shared_ptr<AuthSession> session, std::shared_ptr<AuthStateSinks> sinks,
       std::shared_ptr<engine::EventSink> sink) -> QCoro::Task<void> {
        co_await session->ensureRestored();
        // A listener cancelled while restore was pending is neither sent the state nor added.
        if (!sink->isActive())
            co_return;
        sink->success(AuthStateSinks::encode(session->currentUser()));
        sinks->add(std::move(sink));
    }(std::move(target), std::move(sinks), std::move(sink));
    return std::nullopt;
}

// No sink identity arrives here, so every app's sinks are swept.
std::optional<engine::MethodError> FirebaseAuthPlugin::cancel(const QVariant &)
{
    // The cancelled listener's sink is inactive by now.
    for (const auto &[name, sinks] : m_sinks)
        sinks->dropInactive();
    return std::nullopt;
}

std::shared_ptr<AuthSession> FirebaseAuthPlugin::session(const QString &appName)
{
    // After its first creation a session is reused for the name; the registry is consulted only on
    // first use.
    if (const auto it = m_sessions.find(appName); it != m_sessions.end())
        return it->second;
    const auto options = FirebaseAppRegistry::instance().app(appName);
    // Nothing is stored before this throw, so a later call retries once the app has been
    // initialised.
    if (!options)
        throw AuthError(QStringLiteral("no-app"), QStringLiteral("No cloud app named ") + appName
                                                      + QStringLiteral(" has been initialised."));
    auto created = std::make_shared<AuthSession>(
        AuthSession::Config{
            .appName = appName,
            .projectId = options->projectId,
            .endpoints = AuthEndpoints(options->apiKey, m_options.emulatorHost),
            .requestTimeout = m_options.requestTimeout,
        },
        m_store);
    auto sinks = std::make_shared<AuthStateSinks>();
    // Captures the sinks rather than this, so state changes still reach listeners from sessions
    // kept alive by running coroutines.
    created->setStateListener([sinks](const std::optional<AuthUser> &user) { sinks->publish(user); });
    m_sessions.emplace(appName, created);
    m_sinks.emplace(appName, std::move(sinks));
    return created;
}

void FirebaseAuthPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    // The constructor makes the messenger the plug-in's QObject parent, which deletes it.
    new FirebaseAuthPlugin(registrar->messenger(), FirebaseAuthPluginOptions::defaults());
}
