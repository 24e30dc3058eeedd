#pragma once

#include "app_module_context.h"

#include <QString>

#include <memory>

namespace engine {

// The app module: a shared library with the C entry point of app_module_context.h. Once loaded it
// is never unloaded: its code stays referenced by widgets, queued calls and channel handlers that
// may outlive any owner we could give it, so unloading could run freed code.
class AppModule
{
public:
    // Null when the library cannot be loaded or does not export the entry point; error then says
    // which, with the path.
    static std::unique_ptr<AppModule> load(const QString &path, QString &error);

    const QString &path() const { return m_path; }
    void run(const BrevantoEngineContext &context) const;

private:
    AppModule(QString path, BrevantoAppEntryPoint entryPoint);

    QString m_path;
    BrevantoAppEntryPoint m_entryPoint;
};

} // namespace engine
