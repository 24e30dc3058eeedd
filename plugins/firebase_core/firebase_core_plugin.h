#pragma once

#include "method_call.h"
#include "method_result.h"
#include "plugin_registrar.h"

#include <QString>

// The cloud app core on the channel "brevanto/firebase_core":
//   "initializeApp" {name?, options: {apiKey, appId, projectId, messagingSenderId, authDomain,
//                    storageBucket, measurementId}} → {name, options}
//   "apps"          → list of app names
class FirebaseCorePlugin
{
public:
    static QString channelName();
    static QString defaultAppName();

    static void handleMethodCall(const engine::MethodCall &call, engine::MethodResult &result);

private:
    static void initializeApp(const QVariant &arguments, engine::MethodResult &result);
};

void FirebaseCorePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
