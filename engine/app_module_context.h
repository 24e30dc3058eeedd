#pragma once

// What an app module sees of the engine. The module is a shared library that exports one C
// function under the name in kAppModuleEntryPoint; the engine resolves it from the library's own
// symbol table and calls it once, on the UI thread, after the plug-ins have been registered.
//
// The entry point gets the messenger on which it reaches the plug-ins, the view widget into which
// it puts its root (the view keeps its child widgets filling it) and the entry-point arguments.
// Everything the context points to belongs to the engine and stays valid while the engine runs;
// a module that wants the values later copies them.

#include <cstdint>

class QWidget;

namespace engine {
class Messenger;
}

extern "C" {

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
};

typedef void (*BrevantoAppEntryPoint)(const BrevantoEngineContext *context);
}

#define BREVANTO_APP_ENTRY_POINT_NAME "brevanto_app_main"

// Marks the entry point of an app module so that it stays exported whatever the module's default
// symbol visibility is:
//   BREVANTO_APP_ENTRY_POINT void brevanto_app_main(const BrevantoEngineContext *context) { ... }
#define BREVANTO_APP_ENTRY_POINT extern "C" __attribute__((visibility("default")))

namespace engine {
inline constexpr const char *kAppModuleEntryPoint = BREVANTO_APP_ENTRY_POINT_NAME;
}
