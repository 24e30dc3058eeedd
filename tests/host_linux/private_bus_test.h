/*
 * Gives each test a fresh dbus-daemon session bus and two named connections to it, portalBus and
 * appBus. SetUp starts the daemon and connects both. TearDown drops both connections by name, and
 * the daemon stops when the fixture's ServiceProcess goes.
 */
#pragma once

#include "service_process.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

#include <memory>

// A private session bus with two connections: one for a stand-in portal, one for the code under
// test.
class PrivateBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m_bus.start(QStringLiteral("dbus-daemon"),
                                ServiceProcess::sessionBusArguments(), error))
            << error.toStdString();
        // connectToBus hands back an existing connection when given a name already in use, so the
        // counter gives each test names of its own.
        ++s_connection;
        portalBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            m_bus.address(), QStringLiteral("portal%1").arg(s_connection)));
        appBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            m_bus.address(), QStringLiteral("app%1").arg(s_connection)));
        ASSERT_TRUE(portalBus->isConnected());
        ASSERT_TRUE(appBus->isConnected());
    }

    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal%1").arg(s_connection));
        QDBusConnection::disconnectFromBus(QStringLiteral("app%1").arg(s_connection));
    }

    std::unique_ptr<QDBusConnection> portalBus;
    std::unique_ptr<QDBusConnection> appBus;

private:
    ServiceProcess m_bus;
    static inline int s_connection = 0;
};
