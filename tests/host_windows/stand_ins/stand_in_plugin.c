// One plug-in's registration entry point, built once per plug-in with its name: it records which
// registrar it was given, so that the test can tell the order and that every plug-in got its own.
// Called later, it records the COM apartment it runs in, which the system's print and share
// dialogs need.
#include "plugin_entry_points.h"
#include "stand_in_plugin_calls.h"
#include "stand_in_record.h"

#define ENTRY_POINT_OF(name) name##RegisterWithRegistrar
#define ENTRY_POINT(name) ENTRY_POINT_OF(name)
#define NAME_TEXT_OF(name) #name
#define NAME_TEXT(name) NAME_TEXT_OF(name)

static void handleCall(void)
{
    StandInRecord("plugin %s called com apartment=%s", NAME_TEXT(STAND_IN_PLUGIN), StandInComApartment());
}

void ENTRY_POINT(STAND_IN_PLUGIN)(BrevantoEnginePluginRegistrarRef registrar)
{
    StandInRecord("plugin %s registrar=%p", NAME_TEXT(STAND_IN_PLUGIN), (void *)registrar);
    StandInEngineSetCallHandler(registrar, handleCall);
}
