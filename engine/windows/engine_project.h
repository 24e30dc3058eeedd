#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// What the engine is to run: its assets, its ICU data and the app module, with the arguments for
// the app module's entry point. Paths stay as given; relative ones are taken from the program's
// folder by the engine.
struct EngineProject
{
    // The engine's layout of a data directory: its assets folder, "icudtl.dat" and "app.so".
    static EngineProject fromDataDirectory(const std::wstring &dataDirectory);

    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring appModulePath;
    // None runs the app module's default entry point.
    std::optional<std::string> entrypoint;
    std::vector<std::string> entrypointArguments;
};

} // namespace engine
