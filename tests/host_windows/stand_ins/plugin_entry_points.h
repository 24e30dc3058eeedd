#pragma once

// The registration entry points of the app's six plug-ins, as their Windows libraries declare
// them: the three cloud plug-ins are linked into the program, which exports their entry points;
// printing, sharing and URL launching live in libraries of their own.

#include <brevanto_engine.h>

#ifdef __cplusplus
extern "C" {
#endif

#define BREVANTO_LINKED_PLUGIN_EXPORT __declspec(dllexport)
#ifdef BREVANTO_PLUGIN_LIBRARY
#define BREVANTO_PLUGIN_LIBRARY_EXPORT __declspec(dllexport)
#else
#define BREVANTO_PLUGIN_LIBRARY_EXPORT __declspec(dllimport)
#endif

BREVANTO_LINKED_PLUGIN_EXPORT void CloudFirestorePluginRegisterWithRegistrar(BrevantoEnginePluginRegistrarRef registrar);
BREVANTO_LINKED_PLUGIN_EXPORT void FirebaseAuthPluginRegisterWithRegistrar(BrevantoEnginePluginRegistrarRef registrar);
BREVANTO_LINKED_PLUGIN_EXPORT void FirebaseCorePluginRegisterWithRegistrar(BrevantoEnginePluginRegistrarRef registrar);
BREVANTO_PLUGIN_LIBRARY_EXPORT void PrintingPluginRegisterWithRegistrar(BrevantoEnginePluginRegistrarRef registrar);
BREVANTO_PLUGIN_LIBRARY_EXPORT void SharePluginRegisterWithRegistrar(BrevantoEnginePluginRegistrarRef registrar);
BREVANTO_PLUGIN_LIBRARY_EXPORT void UrlLauncherPluginRegisterWithRegistrar(BrevantoEnginePluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
