#pragma once

#include "method_call.h"
#include "method_result.h"
#include "plugin_registrar.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

// URL launching on the channel "brevanto/url_launcher":
//   "launch" {url: text} → true when the desktop took the URL.
// Opens the URL through the desktop portal, or without one with the desktop's handler for its
// scheme. A URL that is not absolute and valid answers "invalid-argument"; a portal that
// refuses "portal-error".
class UrlLauncherPlugin
{
public:
    static QString channelName() { return QStringLiteral("brevanto/url_launcher"); }

    explicit UrlLauncherPlugin(QDBusConnection bus);

    void handleMethodCall(const engine::MethodCall &call,
                          std::unique_ptr<engine::MethodResult> result) const;

private:
    QDBusConnection m_bus;
};

extern "C++" __attribute__((visibility("default"))) void
UrlLauncherPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
// The same on another bus than the session's, for a stand-in portal.
extern "C++" __attribute__((visibility("default"))) void
UrlLauncherPluginRegisterWithRegistrarOnBus(engine::PluginRegistrar *registrar,
                                            const QDBusConnection &bus);
