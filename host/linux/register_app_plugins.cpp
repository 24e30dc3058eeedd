/*
 * Hands each of the six plug-ins the registrar the engine keeps under that plug-in's name in
 * host::kAppPluginNames, calling their registration functions one after another in the order of
 * that list.
 */
#include "register_app_plugins.h"

#include <app_plugin_names.h>
#include <cloud_firestore_plugin.h>
#include <firebase_auth_plugin.h>
#include <firebase_core_plugin.h>
#include <plugin_registry.h>
#include <printing_plugin.h>
#include <share_plugin.h>
#include <url_launcher_plugin.h>

namespace {

// Converts the name as Latin-1 with its explicit size, since a string_view need not end in a zero.
// The position must be below the list's size.
engine::PluginRegistrar *registrarFor(engine::PluginRegistry *registry, std::size_t position)
{
    const std::string_view name = host::kAppPluginNames[position];
    return registry->registrarForPlugin(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

} // namespace

void RegisterAppPlugins(engine::PluginRegistry *registry)
{
    // The build stops when the list changes length or the linked count changes, because the
    // positions below are written out by hand.
    static_assert(host::kLinkedAppPluginCount == 3 && host::kAppPluginNames.size() == 6);
    CloudFirestorePluginRegisterWithRegistrar(registrarFor(registry, 0));
    FirebaseAuthPluginRegisterWithRegistrar(registrarFor(registry, 1));
    FirebaseCorePluginRegisterWithRegistrar(registrarFor(registry, 2));
    PrintingPluginRegisterWithRegistrar(registrarFor(registry, 3));
    SharePluginRegisterWithRegistrar(registrarFor(registry, 4));
    UrlLauncherPluginRegisterWithRegistrar(registrarFor(registry, 5));
}
