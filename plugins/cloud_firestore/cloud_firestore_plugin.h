#pragma once

#include "method_call.h"
#include "method_result.h"
#include "plugin_registrar.h"

#include <QHash>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace cloud_firestore {

class FirestoreClient;

// Serves "brevanto/cloud_firestore". Calls are checked and turned into requests on the UI thread,
// then run on the plug-in's own worker threads; answers go back through the thread-safe
// MethodResult. The plug-in lives as long as its channel handler, which the messenger owns.
class CloudFirestorePlugin
{
public:
    static constexpr auto channelName = "brevanto/cloud_firestore";

    CloudFirestorePlugin();
    ~CloudFirestorePlugin();

    CloudFirestorePlugin(const CloudFirestorePlugin &) = delete;
    CloudFirestorePlugin &operator=(const CloudFirestorePlugin &) = delete;

    void handleMethodCall(const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result);

private:
    using Job = std::function<QVariant(const FirestoreClient &client, const QString &idToken)>;

    Job prepare(const engine::MethodCall &call, const QString &projectId) const;
    std::shared_ptr<FirestoreClient> client();

    QHash<QString, std::shared_ptr<FirestoreClient>> m_clients;
    QThreadPool m_workers;
};

} // namespace cloud_firestore

void CloudFirestorePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
