/*
 * Checks that the registry hands out one registrar per plug-in name, returns the same registrar
 * when a name is repeated, gives every registrar the same messenger, and lists names in the order
 * they were first requested.
 */
#include "plugin_registry.h"

#include <gtest/gtest.h>

namespace {

TEST(PluginRegistryTest, GivesOneRegistrarPerPluginName)
{
    engine::Messenger messenger;
    engine::PluginRegistry registry(&messenger);

    engine::PluginRegistrar *core = registry.registrarForPlugin(QStringLiteral("FirebaseCorePlugin"));
    engine::PluginRegistrar *auth = registry.registrarForPlugin(QStringLiteral("FirebaseAuthPlugin"));

    EXPECT_EQ(registry.registrarForPlugin(QStringLiteral("FirebaseCorePlugin")), core);
    EXPECT_NE(core, auth);
    EXPECT_EQ(core->messenger(), &messenger);
    EXPECT_EQ(auth->messenger(), &messenger);
    EXPECT_EQ(core->pluginName(), QStringLiteral("FirebaseCorePlugin"));
    // Names come back in first-request order, and the repeated request for the core plug-in adds
    // no second entry.
    EXPECT_EQ(registry.pluginNames(), (QStringList{QStringLiteral("FirebaseCorePlugin"), QStringLiteral("FirebaseAuthPlugin")}));
}

} // namespace
