/*
 * Registers the six plug-ins through a table of their entry points that runs in step with
 * host::kAppPluginNames: position i in both names the same plug-in.
 */
#include "register_app_plugins.h"

#include <app_plugin_names.h>
#include <plugin_entry_points.h>
#include <view_controller.h>

#include <array>
#include <string>

namespace {

using RegistrationEntryPoint = void (*)(BrevantoEnginePluginRegistrarRef);

// In the order of host::kAppPluginNames.
constexpr std::array<RegistrationEntryPoint, host::kAppPluginNames.size()> kEntryPoints{
    CloudFirestorePluginRegisterWithRegistrar, FirebaseAuthPluginRegisterWithRegistrar,
    FirebaseCorePluginRegisterWithRegistrar,   PrintingPluginRegisterWithRegistrar,
    SharePluginRegisterWithRegistrar,          UrlLauncherPluginRegisterWithRegistrar,
};

} // namespace

void RegisterAppPlugins(engine::Engine &registry)
{
    // Each name is copied into a std::string for the engine's lookup, and the entry point is
    // called with the registrar the engine returns for that name.
    for (std::size_t position = 0; position < kEntryPoints.size(); ++position)
        kEntryPoints[position](registry.registrarForPlugin(std::string(host::kAppPluginNames[position])));
}
