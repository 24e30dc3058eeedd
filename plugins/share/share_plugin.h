#pragma once

#include "method_call.h"
#include "method_result.h"
#include "plugin_registrar.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <memory>

// Sharing on the channel "brevanto/share":
//   "shareFiles" {paths: [file paths], mimeTypes?: [one per path], subject?: text}
//                → "success" or "dismissed".
//   "openFolder" {path: file path} → true once the desktop shows the folder that holds the file.
// With a desktop portal it shows a small dialog that offers to open the file with another
// application (the portal's chooser) or to send it by e-mail with the subject, the file
// attached; without one it opens the file's folder. "openFolder" goes through the portal's
// OpenDirectory, or without a portal to the desktop's handler of folders. Nothing blocks the
// UI thread.
// Bad arguments answer "invalid-argument", a file that does not exist "file-not-found", a
// portal that refuses "portal-error", a desktop that cannot open the folder "no-handler".
class SharePlugin
{
public:
    static QString channelName() { return QStringLiteral("brevanto/share"); }

    explicit SharePlugin(QDBusConnection bus);

    void handleMethodCall(const engine::MethodCall &call,
                          std::unique_ptr<engine::MethodResult> result) const;

private:
    struct Request
    {
        QStringList paths;
        QString subject;
    };
    static bool readRequest(const QVariant &arguments, Request &request,
                            engine::MethodResult &result);
    static void shareWithPortal(const QDBusConnection &bus, const Request &request,
                                std::shared_ptr<engine::MethodResult> result);
    static void openFolder(const QString &path, engine::MethodResult &result);
    void showFolder(const QVariant &arguments, std::unique_ptr<engine::MethodResult> result) const;

    QDBusConnection m_bus;
};

extern "C++" __attribute__((visibility("default"))) void
SharePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
// The same on another bus than the session's, for a stand-in portal.
extern "C++" __attribute__((visibility("default"))) void
SharePluginRegisterWithRegistrarOnBus(engine::PluginRegistrar *registrar,
                                      const QDBusConnection &bus);
