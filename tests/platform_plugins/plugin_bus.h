#pragma once

#include "private_bus_test.h"

#include <messenger.h>
#include <plugin_registrar.h>

// A private session bus and the messenger on which the plug-in under test answers.
class PluginBusTest : public PrivateBusTest
{
protected:
    engine::Messenger messenger;
    engine::PluginRegistrar registrar{&messenger, QStringLiteral("PluginUnderTest")};
};
