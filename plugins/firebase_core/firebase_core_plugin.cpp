/*
 * Answers the core channel's calls by checking their arguments and then filling or reading the
 * process-wide app registry, from which the other plug-ins take each app's options.
 * "initializeApp" is the only call that changes the registry; "apps" lists the registry's names in
 * the order they were first initialised.
 */
#include "firebase_core_plugin.h"

#include "firebase_app_registry.h"
#include "method_channel.h"

#include <QVariantList>
#include <QVariantMap>

QString FirebaseCorePlugin::channelName()
{
    return QStringLiteral("brevanto/firebase_core");
}

QString FirebaseCorePlugin::defaultAppName()
{
    return QStringLiteral("[DEFAULT]");
}

void FirebaseCorePlugin::handleMethodCall(const engine::MethodCall &call, engine::MethodResult &result)
{
    if (call.method == QLatin1String("initializeApp")) {
        initializeApp(call.arguments, result);
    } else if (call.method == QLatin1String("apps")) {
        // The registry's names are copied into a variant list so that the reply is a plain list of
        // texts.
        QVariantList names;
        for (const QString &name : FirebaseAppRegistry::instance().appNames())
            names.append(name);
        result.success(names);
    } else {
        result.notImplemented();
    }
}

void FirebaseCorePlugin::initializeApp(const QVariant &arguments, engine::MethodResult &result)
{
    const QVariantMap request = arguments.toMap();
    // A missing, empty or non-text name, for example the number 1, falls back to "[DEFAULT]".
    const QVariant nameValue = request.value(QStringLiteral("name"));
    const QString name = nameValue.typeId() == QMetaType::QString && !nameValue.toString().isEmpty()
                             ? nameValue.toString()
                             : defaultAppName();
    const QVariant optionsValue = request.value(QStringLiteral("options"));
    const FirebaseOptions options = FirebaseOptions::fromMap(optionsValue.toMap());
    // Options that are not a map, or that lack any of apiKey, appId and projectId, are refused
    // before the registry is touched.
    if (optionsValue.typeId() != QMetaType::QVariantMap || !options.isComplete()) {
        result.error(QStringLiteral("invalid-options"),
                     QStringLiteral("The options need an apiKey, an appId and a projectId"));
        return;
    }
    // Initialising again with the same options is harmless; changing the options of an app that
    // other plug-ins may already be using is not.
    FirebaseAppRegistry &registry = FirebaseAppRegistry::instance();
    // Options compare over all seven fields. Sending {apiKey "k", appId "a", projectId "p"} twice
    // succeeds both times; sending it again with projectId "q" answers "duplicate-app".
    if (const std::optional<FirebaseOptions> existing = registry.app(name); existing && *existing != options) {
        result.error(QStringLiteral("duplicate-app"),
                     QStringLiteral("The app %1 already exists with other options").arg(name));
        return;
    }
    registry.initializeApp(name, options);
    // The reply echoes the options in map form, so all seven keys are present, the unsent ones as
    // empty texts.
    result.success(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("options"), options.toMap()}});
}

void FirebaseCorePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    engine::MethodChannel(registrar->messenger(), FirebaseCorePlugin::channelName())
        .setMethodCallHandler([](const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result) {
            FirebaseCorePlugin::handleMethodCall(call, *result);
        });
}
