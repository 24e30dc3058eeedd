#include "engine_project.h"

#include "brevanto_engine.h"

namespace engine {

// Joins fixed names to the directory with a backslash: "C:\data" gives "C:\data\app.so". The entry
// point and its arguments stay empty.
EngineProject EngineProject::fromDataDirectory(const std::wstring &dataDirectory)
{
    EngineProject project;
    project.assetsPath = dataDirectory + L"\\" + BREVANTO_ENGINE_ASSETS_FOLDER;
    project.icuDataPath = dataDirectory + L"\\icudtl.dat";
    project.appModulePath = dataDirectory + L"\\app.so";
    return project;
}

} // namespace engine
