#pragma once

#include "app_module.h"
#include "app_module_context.h"
#include "engine_project.h"
#include "messenger.h"
#include "plugin_registry.h"

#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace engine {

// One running app module: its messenger and plug-in registry, and the loaded module itself.
class Engine
{
public:
    // Loads the app module named by the project, relative paths taken from baseDirectory. Null
    // when the module cannot be loaded or has no entry point; error then says why.
    static std::unique_ptr<Engine> create(const EngineProject &project, const QString &baseDirectory,
                                          QString &error);
    ~Engine();

    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    Messenger *messenger() const { return m_messenger.get(); }
    PluginRegistry *pluginRegistry() { return &m_registry; }
    const QString &assetsPath() const { return m_assetsPath; }

    // Runs the entry point with the view on a later turn of the event loop, so that whatever the
    // caller sets up right after starting (the plug-ins) is in place when the module begins.
    void run(QWidget *view);

private:
    Engine(const EngineProject &project, QString assetsPath, std::unique_ptr<AppModule> module);
    void runEntryPoint(QWidget *view);

    std::unique_ptr<Messenger> m_messenger;
    PluginRegistry m_registry;
    std::unique_ptr<AppModule> m_module;
    QString m_assetsPath;
    QByteArray m_assetsPathUtf8;
    QByteArrayList m_arguments;
    std::vector<const char *> m_argumentPointers;
    BrevantoEngineContext m_context{};
    bool m_started = false;
};

} // namespace engine
