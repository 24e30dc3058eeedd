#pragma once

namespace engine {
class PluginRegistry;
}

// Registers the plug-ins with the engine, in a fixed order: the three linked into the program (the
// cloud document store, the authentication, the cloud app core), then the three shared libraries
// it loads (printing, sharing, URL launching).
void RegisterAppPlugins(engine::PluginRegistry *registry);
