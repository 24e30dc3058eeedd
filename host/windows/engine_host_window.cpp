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
    m_viewController = std::make_unique<engine::ViewController>(area.right - area.left, area.bottom - area.top,
                                                                m_project);
    // An incomplete controller stays until the object goes; the window stays hidden.
    if (!m_viewController->engine() || !m_viewController->view())
        return false;

    RegisterAppPlugins(*m_viewController->engine());
    AttachContent(m_viewController->view());
    // The window appears with the engine's first frame instead of as an empty frame before it.
    m_viewController->engine()->setNextFrameCallback([this] { ShowNormal(); });
    m_viewController->forceRedraw();
    return true;
}

void EngineHostWindow::OnClosing()
{
    // Cleared first, so that no message reaches the engine while it shuts down.
    if (m_viewController) {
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
