#include "toolkit_error_hook.h"

#include "engine_log.h"

#include <mutex>

namespace engine {

namespace {

// Events are delivered on every thread with an event loop, so registration and reports may race.
std::mutex hookMutex;
BrevantoToolkitErrorHandler registeredHandler = nullptr;
void *registeredUserData = nullptr;

} // namespace

void ToolkitErrorHook::set(BrevantoToolkitErrorHandler handler, void *userData)
{
    const std::lock_guard lock(hookMutex);
    registeredHandler = handler;
    registeredUserData = handler ? userData : nullptr;
}

void ToolkitErrorHook::report(const QString &text) noexcept
{
    BrevantoToolkitErrorHandler handler = nullptr;
    void *userData = nullptr;
    {
        const std::lock_guard lock(hookMutex);
        handler = registeredHandler;
        userData = registeredUserData;
    }
    // We are already in the aftermath of one exception; a second one from here would end the
    // program, so a failing report is swallowed.
    try {
        if (handler) {
            const QByteArray utf8 = text.toUtf8();
            handler(utf8.constData(), userData);
            return;
        }
        logWarning(QStringLiteral("unhandled exception in event handling: %1").arg(text));
    } catch (...) {
    }
}

} // namespace engine
