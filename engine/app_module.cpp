#include "app_module.h"

#include <QFileInfo>
#include <QLibrary>

namespace engine {

AppModule::AppModule(QString path, BrevantoAppEntryPoint entryPoint)
    : m_path(std::move(path)), m_entryPoint(entryPoint)
{
}

std::unique_ptr<AppModule> AppModule::load(const QString &path, QString &error)
{
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("the app module %1 does not exist").arg(path);
        return nullptr;
    }
    QLibrary library(path);
    // Resolving everything now turns a module with a missing dependency into a load error here
    // instead of a crash at its first call.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        error = QStringLiteral("the app module %1 cannot be loaded: %2").arg(path, library.errorString());
        return nullptr;
    }
    // QLibrary looks the name up in this library and its dependencies only, so a program's own
    // function of that name is never taken for the module's.
    const auto entryPoint = reinterpret_cast<BrevantoAppEntryPoint>(library.resolve(kAppModuleEntryPoint));
    if (!entryPoint) {
        error = QStringLiteral("the app module %1 has no entry point %2")
                    .arg(path, QString::fromLatin1(kAppModuleEntryPoint));
        // None of its code has been handed out yet, so it can go again.
        library.unload();
        return nullptr;
    }
    return std::unique_ptr<AppModule>(new AppModule(path, entryPoint));
}

void AppModule::run(const BrevantoEngineContext &context) const
{
    m_entryPoint(&context);
}

} // namespace engine
