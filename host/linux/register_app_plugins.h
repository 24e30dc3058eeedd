#pragma once

namespace engine {
class PluginRegistry;
}

// Registers the plug-ins linked into the program with the engine, in a fixed order: the cloud
// document store, the authentication, then the cloud app core.
void RegisterAppPlugins(engine::PluginRegistry *registry);
