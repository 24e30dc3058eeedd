#pragma once

#include "app_module_context.h"

#include <QString>

namespace engine {

// Where exceptions that escape event handling are reported: the app module's handler once it has
// registered one through the engine context, the engine's log until then. One per process, like
// the application object whose event delivery feeds it.
class ToolkitErrorHook
{
public:
    // Has the signature of BrevantoEngineContext::setToolkitErrorHandler. Safe from any thread.
    static void set(BrevantoToolkitErrorHandler handler, void *userData);

    // Hands text to the registered handler, or logs "[engine] unhandled exception in event
    // handling: <text>" when there is none. Never throws.
    static void report(const QString &text) noexcept;
};

} // namespace engine
