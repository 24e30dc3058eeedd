#pragma once

// The UI engine's exported functions on Windows, as the host program calls them. A C interface,
// so that the host and the engine library need not share a C++ run-time.

#include <windows.h>

#include <stdbool.h>

#ifdef BREVANTO_ENGINE_IMPLEMENTATION
#define BREVANTO_ENGINE_EXPORT __declspec(dllexport)
#else
#define BREVANTO_ENGINE_EXPORT __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The folder, inside the data directory, that holds the engine's assets.
#define BREVANTO_ENGINE_ASSETS_FOLDER L"engine_assets"

typedef struct BrevantoEngineViewController_ *BrevantoEngineViewControllerRef;
typedef struct BrevantoEngine_ *BrevantoEngineRef;
typedef struct BrevantoEngineView_ *BrevantoEngineViewRef;
typedef struct BrevantoEnginePluginRegistrar_ *BrevantoEnginePluginRegistrarRef;

// What the engine runs. Paths may be relative to the program's folder; a null entry point runs the
// app module's default entry point `main`. The engine copies what it keeps.
typedef struct {
    const wchar_t *assets_path;
    const wchar_t *icu_data_path;
    const wchar_t *app_module_path;
    const char *entrypoint;
    int entrypoint_argc;
    const char *const *entrypoint_argv;
} BrevantoEngineProject;

typedef void (*BrevantoEngineCallback)(void *user_data);

// Starts an engine for the project and a view of the given size in device pixels. The result is
// never null, but its engine or its view is null when creating them failed.
BREVANTO_ENGINE_EXPORT BrevantoEngineViewControllerRef
BrevantoEngineViewControllerCreate(int width, int height, const BrevantoEngineProject *project);
// Shuts the controller's engine down and destroys its view.
BREVANTO_ENGINE_EXPORT void BrevantoEngineViewControllerDestroy(BrevantoEngineViewControllerRef controller);
BREVANTO_ENGINE_EXPORT BrevantoEngineRef BrevantoEngineViewControllerGetEngine(BrevantoEngineViewControllerRef controller);
BREVANTO_ENGINE_EXPORT BrevantoEngineViewRef BrevantoEngineViewControllerGetView(BrevantoEngineViewControllerRef controller);
// Offers a message of the top-level window that holds the view. True when the engine handled it;
// *result is then the message's result.
BREVANTO_ENGINE_EXPORT bool BrevantoEngineViewControllerHandleTopLevelWindowProc(
    BrevantoEngineViewControllerRef controller, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
    LRESULT *result);
// Renders a frame now instead of waiting for the next change.
BREVANTO_ENGINE_EXPORT void BrevantoEngineViewControllerForceRedraw(BrevantoEngineViewControllerRef controller);

// The view's child window, to be placed inside the top-level window.
BREVANTO_ENGINE_EXPORT HWND BrevantoEngineViewGetHWND(BrevantoEngineViewRef view);

// Calls callback once, on the thread that owns the view, after the next frame has been rendered.
BREVANTO_ENGINE_EXPORT void BrevantoEngineSetNextFrameCallback(BrevantoEngineRef engine, BrevantoEngineCallback callback,
                                                                void *user_data);
BREVANTO_ENGINE_EXPORT void BrevantoEngineReloadSystemFonts(BrevantoEngineRef engine);
// The registrar a plug-in registers itself with; the same one for the same name while the engine runs.
BREVANTO_ENGINE_EXPORT BrevantoEnginePluginRegistrarRef BrevantoEngineGetPluginRegistrar(BrevantoEngineRef engine,
                                                                                         const char *plugin_name);

BREVANTO_ENGINE_EXPORT UINT BrevantoEngineGetDpiForMonitor(HMONITOR monitor);
// Points the engine's own output streams at the process's standard files again, after these were
// reopened (for example on a new console).
BREVANTO_ENGINE_EXPORT void BrevantoEngineResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif
