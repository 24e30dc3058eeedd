#pragma once

#include <firebase_auth.h>
#include <firestore.h>
#include <key_value_store.h>
#include <messenger.h>
#include <plugin_registry.h>

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// One machine's view of the local cloud: the authentication and Firestore plug-ins registered on
// a messenger of its own, the typed clients over them, and a key-value store file in a fresh
// folder. Each stack registers a cloud app of the demo project under a name of its own, so its
// kept sign-in is its own. The emulators come from FIREBASE_AUTH_EMULATOR_HOST and
// FIRESTORE_EMULATOR_HOST (scripts/test starts them); authEmulatorHost overrides the first, to
// reach a port where nothing answers.
class CloudTestStack
{
public:
    explicit CloudTestStack(QString authEmulatorHost = {});
    ~CloudTestStack();

    CloudTestStack(const CloudTestStack &) = delete;
    CloudTestStack &operator=(const CloudTestStack &) = delete;

    // Empty when both emulators are named; otherwise what is missing.
    static QString missingEmulators();
    // "127.0.0.1:<port>" of a port on which nothing listens.
    static QString deadHost();
    static QString uniqueEmail();

    engine::Messenger *messenger() const { return m_messenger.get(); }
    const QString &appName() const { return m_appName; }
    const std::shared_ptr<FirebaseAuth> &auth() const { return m_auth; }
    Firestore firestore() const { return Firestore(m_messenger.get(), m_appName); }
    const std::shared_ptr<KeyValueStore> &store() const { return m_store; }
    // A fresh reader of the store file, to see what reached the disk once the writes queued so
    // far are written.
    KeyValueStore reopenStore() const
    {
        m_store->finishWrites();
        return KeyValueStore(m_storePath);
    }

private:
    QTemporaryDir m_folder;
    QString m_appName;
    QString m_storePath;
    std::unique_ptr<engine::Messenger> m_messenger;
    std::unique_ptr<engine::PluginRegistry> m_registry;
    std::shared_ptr<FirebaseAuth> m_auth;
    std::shared_ptr<KeyValueStore> m_store;
};

// Runs the event loop until the condition holds or the time is up; true when it holds.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000);
