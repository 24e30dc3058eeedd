#pragma once

#include "messenger.h"
#include "plugin_registrar.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace engine {

// Hands each plug-in its registrar: one per plug-in name, owned here for the life of the engine.
class PluginRegistry
{
public:
    explicit PluginRegistry(Messenger *messenger);

    PluginRegistrar *registrarForPlugin(const QString &pluginName);
    // In the order the plug-ins were first asked for.
    QStringList pluginNames() const { return m_order; }

private:
    Messenger *m_messenger;
    std::map<QString, std::unique_ptr<PluginRegistrar>> m_registrars;
    QStringList m_order;
};

} // namespace engine
