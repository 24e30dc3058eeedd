#pragma once

// What an app module sees of the engine. The module is a shared library that exports one C
// function under the name in kAppModuleEntryPoint; the engine resolves it from the library's own
// symbol table and calls it once, on the UI thread, after the plug-ins have been registered.
//
// The entry point gets the messenger on which it reaches the plug-ins, the view widget into which
// it puts its root (the view keeps its child widgets filling it) and the entry-point arguments.
// Everything the context points to belongs to the engine and stays valid while the engine runs;
// a module that wants the values later copies them.

#include <cstddef>
#include <cstdint>

class QWidget;

namespace engine {
class Messenger;
}

extern "C" {

// Receives the text of an exception that escaped the delivery of an event; the event then counts
// as not handled. Runs on the thread that delivered the event and must not throw.
typedef void (*BrevantoToolkitErrorHandler)(const char *text, void *userData);

struct BrevantoEngineContext
{
    // sizeof(BrevantoEngineContext) as the engine was built; fields are only ever appended.
    std::uint32_t structSize;
    engine::Messenger *messenger;
    QWidget *view;
    // The host program's command-line arguments without the program name, each UTF-8 and
    // zero-terminated, in order.
    int argumentCount;
    const char *const *arguments;
    // Absolute UTF-8 path of the engine's assets folder (fonts, images), which may not exist.
    const char *assetsPath;
    // Registers the module's reporter of exceptions that escape event handling, in place of any
    // earlier one; a null handler brings back the engine's own log line. userData is handed back
    // to the handler unchanged. Check structSize before use: an older engine lacks this field.
    void (*setToolkitErrorHandler)(BrevantoToolkitErrorHandler handler, void *userData);
};

typedef void (*BrevantoAppEntryPoint)(const BrevantoEngineContext *context);
}

// True when the engine that filled *context was built with field `member`, so that a module built
// against a newer header never reads past the end of an older engine's context.
#define BREVANTO_ENGINE_CONTEXT_HAS(context, member)                                                    \
    ((context)->structSize >= offsetof(BrevantoEngineContext, member) + sizeof((context)->member))

#define BREVANTO_APP_ENTRY_POINT_NAME "brevanto_app_main"

// Marks the entry point of an app module so that it stays exported whatever the module's default
// symbol visibility is:
//   BREVANTO_APP_ENTRY_POINT void brevanto_app_main(const BrevantoEngineContext *context) { ... }
#define BREVANTO_APP_ENTRY_POINT extern "C" __attribute__((visibility("default")))

namespace engine {
inline constexpr const char *kAppModuleEntryPoint = BREVANTO_APP_ENTRY_POINT_NAME;
}
