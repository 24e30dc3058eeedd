#pragma once

#include "brevanto_engine.h"
#include "engine_project.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// A running engine, as its view controller owns it.
class Engine
{
public:
    explicit Engine(BrevantoEngineRef engine) : m_engine(engine) {}
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // The callback runs once, after the next rendered frame.
    void setNextFrameCallback(std::function<void()> callback);
    void reloadSystemFonts();
    BrevantoEnginePluginRegistrarRef registrarForPlugin(const std::string &pluginName);

private:
    static void runNextFrameCallback(void *engine);

    BrevantoEngineRef m_engine;
    std::function<void()> m_nextFrameCallback;
};

// Owns an engine and its view, created together from a project; releasing it shuts the engine down.
class ViewController
{
public:
    ViewController(int width, int height, const EngineProject &project);
    ~ViewController();
    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    // Null when the engine could not be started.
    Engine *engine() const { return m_engine.get(); }
    // Null when the view could not be created.
    HWND view() const { return m_view; }

    // The message's result when the engine handled it, none when it is the window's to handle.
    std::optional<LRESULT> handleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void forceRedraw();

private:
    BrevantoEngineViewControllerRef m_controller;
    std::unique_ptr<Engine> m_engine;
    HWND m_view = nullptr;
};

} // namespace engine
