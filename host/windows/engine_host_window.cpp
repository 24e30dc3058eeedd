#include "engine_host_window.h"

#include "register_app_plugins.h"

EngineHostWindow::EngineHostWindow(engine::EngineProject project) : m_project(std::move(project)) {}

EngineHostWindow::~EngineHostWindow()
{
    // Before the base closes the window: the view is a child of it and the engine's to destroy.
    m_viewController.reset();
}

bool EngineHostWindow::OnOpened()
{
    if (!Win32Window::OnOpened())
        return false;

    const RECT area = ClientArea();
    m_viewController.reset();
    // The engine and the plug-ins may run message loops of their own while they start (a modal
    // loop in a plug-in's registration), in which the window can be destroyed. The controller then
    // stays until the opening is over, so that nothing is called through a released one, and the
    // opening fails.
    m_opening = true;
    const bool started = StartEngine(area);
    m_opening = false;
    if (!WindowHandle()) {
        m_viewController.reset();
        return false;
    }
    return started;
}

bool EngineHostWindow::StartEngine(const RECT &area)
{
    m_viewController = std::make_unique<engine::ViewController>(area.right - area.left, area.bottom - area.top,
                                                                m_project);
    // An incomplete controller stays until the object goes; the window stays hidden.
    if (!WindowHandle() || !m_viewController->engine() || !m_viewController->view())
        return false;

    RegisterAppPlugins(*m_viewController->engine());
    if (!WindowHandle())
        return false;
    AttachContent(m_viewController->view());
    // The window appears with the engine's first frame instead of as an empty frame before it.
    m_viewController->engine()->setNextFrameCallback([this] { ShowNormal(); });
    m_viewController->forceRedraw();
    return WindowHandle() != nullptr;
}

void EngineHostWindow::OnClosing()
{
    // Cleared first, so that no message reaches the engine while it shuts down. While the window
    // opens, the opening releases it (see OnOpened).
    if (m_viewController && !m_opening) {
        std::unique_ptr<engine::ViewController> controller = std::move(m_viewController);
        controller.reset();
    }
    Win32Window::OnClosing();
}

LRESULT EngineHostWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (m_viewController) {
        if (const std::optional<LRESULT> result =
                m_viewController->handleTopLevelWindowProc(window, message, wparam, lparam))
            return *result;
    }
    if (message == WM_FONTCHANGE && m_viewController && m_viewController->engine())
        m_viewController->engine()->reloadSystemFonts();
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}
