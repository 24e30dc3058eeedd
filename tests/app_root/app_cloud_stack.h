#pragma once

#include <firebase_app_options.h>
#include <firebase_auth.h>
#include <key_value_store.h>
#include <messenger.h>
#include <plugin_registry.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>

// The app's view of the local cloud as the program has it: the core, authentication and
// Firestore plug-ins on one messenger, talking to the emulators named by
// FIREBASE_AUTH_EMULATOR_HOST and FIRESTORE_EMULATOR_HOST, with the kept sign-in and the
// key-value store in a fresh folder. The default cloud app is only initialised on request.
class AppCloudStack
{
public:
    AppCloudStack();
    ~AppCloudStack();

    AppCloudStack(const AppCloudStack &) = delete;
    AppCloudStack &operator=(const AppCloudStack &) = delete;

    // The demo project's options, as the build compiles them in by default.
    static FirebaseAppOptions demoOptions();
    // Initialises the default app in the process-wide registry, as an earlier start would have.
    void initializeDefaultApp(const FirebaseAppOptions &options = demoOptions());
    QString defaultAppApiKey() const;

    engine::Messenger *messenger() const { return m_messenger.get(); }
    std::shared_ptr<KeyValueStore> store() const { return m_store; }
    // A client of the default app's authentication, for the test's own steps.
    std::shared_ptr<FirebaseAuth> auth();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<engine::Messenger> m_messenger;
    std::unique_ptr<engine::PluginRegistry> m_registry;
    std::shared_ptr<KeyValueStore> m_store;
    std::shared_ptr<FirebaseAuth> m_auth;
};
