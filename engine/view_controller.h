#pragma once

#include "engine.h"
#include "engine_project.h"
#include "engine_view.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QEvent;
class QWidget;

namespace engine {

// Owns an engine and the view it draws into. Creating it starts the engine: the app module is
// loaded at once and its entry point runs on a later turn of the event loop. When the module
// cannot be loaded there is neither engine nor view, and error() says why; nothing else fails.
class ViewController
{
public:
    // Answers an event of the host's top-level window: a value when it handled the event (the
    // value to return from QWidget::event), none to let the host handle it.
    using WindowEventDelegate = std::function<std::optional<bool>(QWidget *window, QEvent *event)>;

    // Relative paths of the project are taken from baseDirectory, by default the program's folder.
    ViewController(int width, int height, const EngineProject &project,
                   const QString &baseDirectory = QCoreApplication::applicationDirPath());
    ~ViewController();

    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    Engine *engine() const { return m_engine.get(); }
    // Null without an engine; otherwise owned here until the host reparents it, and then still
    // deleted here, before the engine, so that the module's widgets go before its messenger.
    EngineView *view() const { return m_view.data(); }
    const QString &error() const { return m_error; }

    // One-shot: called once the view has produced its next frame.
    void setNextFrameCallback(std::function<void()> callback);
    void forceRedraw();

    // The host offers every event of its top-level window here first. The delegates are asked in
    // the order they were added; the first that handles the event answers for the engine. A
    // close that no delegate answers goes on to the view, whose content may refuse it; the
    // window then stays open.
    std::optional<bool> handleTopLevelWindowEvent(QWidget *window, QEvent *event);
    int addTopLevelWindowEventDelegate(WindowEventDelegate delegate);
    void removeTopLevelWindowEventDelegate(int id);

private:
    std::unique_ptr<Engine> m_engine;
    QPointer<EngineView> m_view;
    QString m_error;
    std::map<int, WindowEventDelegate> m_windowEventDelegates;
    int m_nextDelegateId = 1;
};

} // namespace engine
