#pragma once

#include "messenger.h"

#include <QString>

namespace engine {

// What a plug-in gets at registration: the messenger on which it opens its channels.
class PluginRegistrar
{
public:
    PluginRegistrar(Messenger *messenger, QString pluginName);

    Messenger *messenger() const { return m_messenger; }
    const QString &pluginName() const { return m_pluginName; }

private:
    Messenger *m_messenger;
    QString m_pluginName;
};

} // namespace engine
