// A shared library that looks like an app module but exports no entry point.

#include <app_module_context.h>

extern "C" __attribute__((visibility("default"))) void brevanto_app_start(const BrevantoEngineContext *)
{
}
