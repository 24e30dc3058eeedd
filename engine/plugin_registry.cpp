/*
 * Keeps one registrar per plug-in name, created on first request, and records the names in
 * first-request order.
 */
#include "plugin_registry.h"

namespace engine {

PluginRegistry::PluginRegistry(Messenger *messenger) : m_messenger(messenger) {}

PluginRegistrar *PluginRegistry::registrarForPlugin(const QString &pluginName)
{
    // operator[] inserts an empty pointer for a new name, so only the first request creates a
    // registrar and appends the name; later ones return the same registrar.
    std::unique_ptr<PluginRegistrar> &registrar = m_registrars[pluginName];
    if (!registrar) {
        registrar = std::make_unique<PluginRegistrar>(m_messenger, pluginName);
        m_order.append(pluginName);
    }
    return registrar.get();
}

} // namespace engine
