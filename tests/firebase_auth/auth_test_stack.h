#pragma once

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

// QCoro::waitFor never returns when the task throws (its helper swallows the exception before
// leaving the loop), so tasks are waited for through a coroutine that catches it first.
namespace auth_test_detail {
template<typename T>
QCoro::Task<std::optional<T>> caughtTask(QCoro::Task<T> task, std::exception_ptr &failure)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<bool> caughtTask(QCoro::Task<void> task, std::exception_ptr &failure)
{
    try {
        co_await std::move(task);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    co_return false;
}
} // namespace auth_test_detail

// Runs the task to its end; its exception is thrown here.
template<typename T>
T await(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    [[maybe_unused]] auto result = QCoro::waitFor(auth_test_detail::caughtTask(std::move(task), failure));
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// Runs the task to its end and gives the code of the PlatformException it threw, or nullopt.
template<typename T>
std::optional<QString> errorCodeOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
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
