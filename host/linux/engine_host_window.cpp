#include "engine_host_window.h"

#include "register_app_plugins.h"

#include <QPointer>

EngineHostWindow::EngineHostWindow(engine::EngineProject project, QString baseDirectory)
    : m_project(std::move(project)), m_baseDirectory(std::move(baseDirectory))
{
}

EngineHostWindow::~EngineHostWindow()
{
    // The view, a child of this window, is the controller's to delete, before its engine.
    m_viewController.reset();
}

bool EngineHostWindow::onOpened()
{
    if (!HostWindow::onOpened())
        return false;
    const QRect area = clientArea();
    m_viewController.reset();
    m_viewController = std::make_unique<engine::ViewController>(area.width(), area.height(), m_project, m_baseDirectory);
    if (!m_viewController->engine() || !m_viewController->view())
        return false;
    RegisterAppPlugins(m_viewController->engine()->pluginRegistry());
    attachContent(m_viewController->view());
    m_viewController->setNextFrameCallback([window = QPointer<EngineHostWindow>(this)] {
        if (window)
            window->showWindow();
    });
    m_viewController->forceRedraw();
    return true;
}

void EngineHostWindow::onClosing()
{
    // Cleared before the engine goes down, so that nothing reaches it while it does.
    std::unique_ptr<engine::ViewController> controller = std::move(m_viewController);
    controller.reset();
    HostWindow::onClosing();
}

bool EngineHostWindow::event(QEvent *event)
{
    if (m_viewController) {
        if (const std::optional<bool> handled = m_viewController->handleTopLevelWindowEvent(this, event))
            return *handled;
    }
    return HostWindow::event(event);
}
