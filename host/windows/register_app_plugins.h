#pragma once

namespace engine {
class Engine;
}

// Registers the app's six plug-ins with the engine, each with the registrar the engine gives for
// its name, in a fixed order: the cloud document store, the authentication, the cloud app core,
// then printing, sharing and URL launching.
void RegisterAppPlugins(engine::Engine &registry);
