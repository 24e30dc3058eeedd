/*
 * Wraps the engine's C interface in C++ owners. The view controller creates the native controller
 * and wraps its engine, when there is one, in an Engine. A next-frame callback is stored in that
 * Engine, and the native call receives a static trampoline with the Engine as user data.
 */
#include "view_controller.h"

#include <vector>

namespace engine {

void Engine::setNextFrameCallback(std::function<void()> callback)
{
    m_nextFrameCallback = std::move(callback);
    BrevantoEngineSetNextFrameCallback(m_engine, &Engine::runNextFrameCallback, this);
}

void Engine::runNextFrameCallback(void *engine)
{
    // Moved out first: the callback may set the next one.
    std::function<void()> callback = std::move(static_cast<Engine *>(engine)->m_nextFrameCallback);
    if (callback)
        callback();
}

void Engine::reloadSystemFonts()
{
    BrevantoEngineReloadSystemFonts(m_engine);
}

BrevantoEnginePluginRegistrarRef Engine::registrarForPlugin(const std::string &pluginName)
{
    return BrevantoEngineGetPluginRegistrar(m_engine, pluginName.c_str());
}

ViewController::ViewController(int width, int height, const EngineProject &project)
{
    // These pointers point into the project's strings and are only needed during the create call,
    // which copies what it keeps.
    std::vector<const char *> arguments;
    arguments.reserve(project.entrypointArguments.size());
    for (const std::string &argument : project.entrypointArguments)
        arguments.push_back(argument.c_str());
    const BrevantoEngineProject properties{
        .assets_path = project.assetsPath.c_str(),
        .icu_data_path = project.icuDataPath.c_str(),
        .app_module_path = project.appModulePath.c_str(),
        .entrypoint = project.entrypoint ? project.entrypoint->c_str() : nullptr,
        .entrypoint_argc = static_cast<int>(arguments.size()),
        .entrypoint_argv = arguments.data(),
    };
    // The native controller is created even on failure; the null engine or view leaves the
    // matching member empty.
    m_controller = BrevantoEngineViewControllerCreate(width, height, &properties);
    if (BrevantoEngineRef engine = BrevantoEngineViewControllerGetEngine(m_controller))
        m_engine = std::make_unique<Engine>(engine);
    if (BrevantoEngineViewRef view = BrevantoEngineViewControllerGetView(m_controller))
        m_view = BrevantoEngineViewGetHWND(view);
}

ViewController::~ViewController()
{
    // m_engine is destroyed after this body, so the wrapper still exists while the native engine
    // shuts down.
    BrevantoEngineViewControllerDestroy(m_controller);
}

std::optional<LRESULT> ViewController::handleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Read only when the call returns true.
    LRESULT result = 0;
    if (BrevantoEngineViewControllerHandleTopLevelWindowProc(m_controller, window, message, wparam, lparam, &result))
        return result;
    return std::nullopt;
}

void ViewController::forceRedraw()
{
    BrevantoEngineViewControllerForceRedraw(m_controller);
}

} // namespace engine
