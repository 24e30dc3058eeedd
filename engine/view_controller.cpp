#include "view_controller.h"

#include "engine_log.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace engine {

ViewController::ViewController(int width, int height, const EngineProject &project, const QString &baseDirectory)
{
    m_engine = Engine::create(project, baseDirectory, m_error);
    if (!m_engine) {
        logWarning(m_error);
        return;
    }
    m_view = new EngineView;
    m_view->resize(width, height);
    m_engine->run(m_view);
}

ViewController::~ViewController()
{
    delete m_view.data();
    m_engine.reset();
}

void ViewController::setNextFrameCallback(std::function<void()> callback)
{
    if (m_view)
        m_view->setNextFrameCallback(std::move(callback));
}

void ViewController::forceRedraw()
{
    if (m_view)
        m_view->scheduleFrame();
}

std::optional<bool> ViewController::handleTopLevelWindowEvent(QWidget *window, QEvent *event)
{
    // A copy, so that a delegate may add or remove delegates while it runs.
    const std::map<int, WindowEventDelegate> delegates = m_windowEventDelegates;
    for (const auto &[id, delegate] : delegates) {
        if (std::optional<bool> result = delegate(window, event))
            return result;
    }
    if (event->type() == QEvent::Close && m_view) {
        // The module may hold the window open, for work the user has not saved yet; it closes
        // the window itself once the user has answered.
        QCloseEvent request;
        QCoreApplication::sendEvent(m_view, &request);
        if (!request.isAccepted()) {
            event->ignore();
            return true;
        }
    }
    return std::nullopt;
}

int ViewController::addTopLevelWindowEventDelegate(WindowEventDelegate delegate)
{
    const int id = m_nextDelegateId++;
    m_windowEventDelegates.emplace(id, std::move(delegate));
    return id;
}

void ViewController::removeTopLevelWindowEventDelegate(int id)
{
    m_windowEventDelegates.erase(id);
}

} // namespace engine
