/*
 * Builds an engine by loading the project's app module first, so a module that fails to load
 * yields null and no engine. The engine then starts the module's entry point once, on a later turn
 * of the event loop, with a context whose pointers lead into the engine's own fields.
 */
#include "engine.h"

#include "engine_log.h"
#include "toolkit_error_hook.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <exception>

namespace engine {

std::unique_ptr<Engine> Engine::create(const EngineProject &project, const QString &baseDirectory, QString &error)
{
    std::unique_ptr<AppModule> module =
        AppModule::load(EngineProject::resolvedPath(project.appModulePath, baseDirectory), error);
    if (!module)
        return nullptr;
    return std::unique_ptr<Engine>(
        new Engine(project, EngineProject::resolvedPath(project.assetsPath, baseDirectory), std::move(module)));
}

// m_messenger is declared before m_registry, so it already exists when the registry is given its
// pointer.
Engine::Engine(const EngineProject &project, QString assetsPath, std::unique_ptr<AppModule> module)
    : m_messenger(std::make_unique<Messenger>()),
      m_registry(m_messenger.get()),
      m_module(std::move(module)),
      m_assetsPath(std::move(assetsPath)),
      m_assetsPathUtf8(m_assetsPath.toUtf8()),
      m_arguments(project.entrypointArguments)
{
    // The byte arrays are not touched again, so the pointers into them stay valid.
    m_argumentPointers.reserve(static_cast<std::size_t>(m_arguments.size()) + 1);
    for (const QByteArray &argument : std::as_const(m_arguments))
        m_argumentPointers.push_back(argument.constData());
    // The null after the last pointer ends the list as argv does, while argumentCount still gives
    // the count.
    m_argumentPointers.push_back(nullptr);
}

Engine::~Engine() = default;

void Engine::run(QWidget *view)
{
    // A second call does nothing, so the entry point runs at most once.
    if (m_started)
        return;
    m_started = true;
    QTimer::singleShot(0, m_messenger.get(), [this, view = QPointer<QWidget>(view)] {
        // The QPointer turns null if the view is deleted before the timer fires, and the entry
        // point is then skipped.
        if (view)
            runEntryPoint(view);
    });
}

void Engine::runEntryPoint(QWidget *view)
{
    // The context is a member, so the pointer given to the module stays valid as long as the
    // engine does.
    m_context = BrevantoEngineContext{
        .structSize = sizeof(BrevantoEngineContext),
        .messenger = m_messenger.get(),
        .view = view,
        .argumentCount = static_cast<int>(m_arguments.size()),
        .arguments = m_argumentPointers.data(),
        .assetsPath = m_assetsPathUtf8.constData(),
        .setToolkitErrorHandler = &ToolkitErrorHook::set,
    };
    // An exception must not unwind into the event loop, which would end the program.
    try {
        m_module->run(m_context);
    } catch (const std::exception &exception) {
        logWarning(QStringLiteral("the app module's entry point failed: %1").arg(QString::fromUtf8(exception.what())));
    } catch (...) {
        logWarning(QStringLiteral("the app module's entry point failed"));
    }
}

} // namespace engine
