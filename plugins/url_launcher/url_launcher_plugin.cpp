/*
 * Checks each "launch" call, then opens its URL, and answers only from inside asynchronous
 * callbacks, so the handler returns before the caller gets a result. A call passes when its
 * arguments are a map whose "url" is text that parses, in strict mode, as a valid absolute URL. A
 * desktop portal, when present, opens the URL through openUri; otherwise QDesktopServices does.
 * Registration builds one shared plugin and hands it every call on the channel.
 */
#include "url_launcher_plugin.h"

#include "desktop_portal.h"
#include "method_channel.h"

#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QUrl>
#include <QVariantMap>

UrlLauncherPlugin::UrlLauncherPlugin(QDBusConnection bus) : m_bus(std::move(bus)) {}

void UrlLauncherPlugin::handleMethodCall(const engine::MethodCall &call,
                                         std::unique_ptr<engine::MethodResult> result) const
{
    // Any method other than "launch" gets notImplemented and nothing else.
    if (call.method != QLatin1String("launch")) {
        result->notImplemented();
        return;
    }
    const QVariant text = call.arguments.toMap().value(QStringLiteral("url"));
    const QUrl url(text.toString(), QUrl::StrictMode);
    if (call.arguments.typeId() != QMetaType::QVariantMap || text.typeId() != QMetaType::QString ||
        !url.isValid() || url.isRelative()) {
        result->error(QStringLiteral("invalid-argument"),
                      QStringLiteral("launch needs an absolute URL"));
        return;
    }
    // The result moves into a shared pointer so the nested callbacks can each hold it until one of
    // them answers.
    std::shared_ptr<engine::MethodResult> answer(std::move(result));
    DesktopPortal(m_bus).checkAvailable([bus = m_bus, url, answer](bool available) {
        if (!available) {
            // Without a portal the answer is openUrl's own flag, which is false when no handler
            // takes the scheme.
            answer->success(QDesktopServices::openUrl(url));
            return;
        }
        DesktopPortal::whenAnswered(DesktopPortal(bus).openUri(url),
                                    [answer](const std::optional<QString> &refusal) {
                                        // A refusal from the portal becomes a "portal-error" whose
                                        // message is the refusal's text.
                                        if (refusal)
                                            answer->error(QStringLiteral("portal-error"), *refusal);
                                        else
                                            answer->success(true);
                                    });
    });
}

void UrlLauncherPluginRegisterWithRegistrarOnBus(engine::PluginRegistrar *registrar,
                                                 const QDBusConnection &bus)
{
    // The handler's copy of this pointer keeps the plugin alive for as long as the channel keeps
    // the handler.
    auto plugin = std::make_shared<const UrlLauncherPlugin>(bus);
    engine::MethodChannel(registrar->messenger(), UrlLauncherPlugin::channelName())
        .setMethodCallHandler(
            [plugin](const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result) {
                plugin->handleMethodCall(call, std::move(result));
            });
}

void UrlLauncherPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    UrlLauncherPluginRegisterWithRegistrarOnBus(registrar, QDBusConnection::sessionBus());
}
