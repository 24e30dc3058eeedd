#include "register_app_plugins.h"

#include <cloud_firestore_plugin.h>
#include <firebase_auth_plugin.h>
#include <firebase_core_plugin.h>
#include <plugin_registry.h>

void RegisterAppPlugins(engine::PluginRegistry *registry)
{
    CloudFirestorePluginRegisterWithRegistrar(registry->registrarForPlugin(QStringLiteral("CloudFirestorePlugin")));
    FirebaseAuthPluginRegisterWithRegistrar(registry->registrarForPlugin(QStringLiteral("FirebaseAuthPlugin")));
    FirebaseCorePluginRegisterWithRegistrar(registry->registrarForPlugin(QStringLiteral("FirebaseCorePlugin")));
}
