/*
 * Only stores the messenger pointer and the plug-in name given at construction.
 */
#include "plugin_registrar.h"

namespace engine {

PluginRegistrar::PluginRegistrar(Messenger *messenger, QString pluginName)
    : m_messenger(messenger), m_pluginName(std::move(pluginName))
{
}

} // namespace engine
