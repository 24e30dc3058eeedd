#pragma once

#include "firestore.h"
#include "messenger.h"
#include "plugin_registry.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

// Base of the tests that talk to the Firestore emulator named by FIRESTORE_EMULATOR_HOST
// (scripts/local-cloud starts it; scripts/test sets the variable). Each test gets the plug-in
// registered on a fresh messenger and a collection path of its own, so tests may run in parallel.
class FirestoreEmulatorTest : public ::testing::Test
{
protected:
    static constexpr auto projectId = "demo-brevanto";

    void SetUp() override;

    // A name no other test uses, for top-level collections and user ids.
    static QString uniqueName(const QString &prefix);
    // host:port on the loopback where nothing listens (a port that was free a moment ago).
    static QByteArray unreachableHost();

    std::unique_ptr<engine::Messenger> messenger;
    std::unique_ptr<engine::PluginRegistry> registry;
    std::unique_ptr<Firestore> firestore;
};
