#pragma once

#include "win32_window.h"

#include <engine_project.h>
#include <view_controller.h>

#include <memory>

// The main window: when it opens it starts the engine at the size of its client area, registers
// the plug-ins, makes the engine's view its content and shows itself once the engine has rendered
// its first frame. It offers every message to the engine first, and takes the engine down when the
// window is destroyed.
class EngineHostWindow : public Win32Window
{
public:
    explicit EngineHostWindow(engine::EngineProject project);
    ~EngineHostWindow() override;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool OnOpened() override;
    void OnClosing() override;

private:
    // Creates the controller, registers the plug-ins and embeds the view; false when the engine
    // is incomplete or the window was destroyed meanwhile.
    bool StartEngine(const RECT &area);

    engine::EngineProject m_project;
    std::unique_ptr<engine::ViewController> m_viewController;
    bool m_opening = false;
};
