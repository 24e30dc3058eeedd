#pragma once

#include "await_task.h"
#include "firebase_auth.h"
#include "platform_exception.h"

#include <messenger.h>

#include <QJsonArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

// One app's view of the authentication plug-in: a messenger with the plug-in registered and the
// typed client on it, with the kept sign-in in a folder the test owns.
class AuthTestStack
{
public:
    struct Options
    {
        QString appName;
        QString tokenFolder;
        QString emulatorHost;
        bool useKeychain = false;
        std::chrono::milliseconds requestTimeout{15000};
    };

    explicit AuthTestStack(const Options &options);
    ~AuthTestStack();

    FirebaseAuth &auth() { return *m_auth; }

private:
    std::unique_ptr<engine::Messenger> m_messenger;
    std::unique_ptr<FirebaseAuth> m_auth;
};

// Registers a cloud app of the demo project under a name no other test uses.
QString registerUniqueApp();
QString uniqueEmail();

// Runs the task to its end and gives the code of the PlatformException it threw, or nullopt.
template<typename T>
std::optional<QString> errorCodeOf(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const PlatformException &error) {
        return error.code();
    }
    return std::nullopt;
}

// Collects the authentication-state events of one subscription.
class AuthStateRecorder
{
public:
    explicit AuthStateRecorder(FirebaseAuth &auth);
    ~AuthStateRecorder();

    // Waits (bounded) until at least count events have arrived.
    bool waitForEvents(std::size_t count);
    const std::vector<std::optional<FirebaseUser>> &events() const { return m_events; }

private:
    std::unique_ptr<QObject> m_context;
    std::vector<std::optional<FirebaseUser>> m_events;
    std::unique_ptr<engine::EventSubscription> m_subscription;
};
