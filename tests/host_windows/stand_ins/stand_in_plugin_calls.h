#pragma once

// How the stand-in engine calls a stand-in plug-in once it is registered, as a real engine hands a
// plug-in the app module's calls on its channels: on the thread of the window's message loop.

#include <brevanto_engine.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*StandInPluginCallHandler)(void);

// For a plug-in's registration: the engine calls handler for every "then:call:<plug-in name>" of
// its script (see stand_in_engine.cpp).
BREVANTO_ENGINE_EXPORT void StandInEngineSetCallHandler(BrevantoEnginePluginRegistrarRef registrar,
                                                        StandInPluginCallHandler handler);

#ifdef __cplusplus
}
#endif
