#include "portal_stand_in.h"
#include "service_process.h"

#include <desktop_appearance.h>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DesktopAppearanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m_bus.start(QStringLiteral("dbus-daemon"), ServiceProcess::sessionBusArguments(), error))
            << error.toStdString();
        ++s_connection;
        m_portalBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("portal%1").arg(s_connection)));
        m_appBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("app%1").arg(s_connection)));
        ASSERT_TRUE(m_portalBus->isConnected());
        ASSERT_TRUE(m_appBus->isConnected());
    }

    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal%1").arg(s_connection));
        QDBusConnection::disconnectFromBus(QStringLiteral("app%1").arg(s_connection));
    }

    ServiceProcess m_bus;
    std::unique_ptr<QDBusConnection> m_portalBus;
    std::unique_ptr<QDBusConnection> m_appBus;
    static inline int s_connection = 0;
};

} // namespace

TEST_F(DesktopAppearanceTest, ReadsThePreferenceAndFollowsItsChanges)
{
    PortalStandIn portal(*m_portalBus, true);
    portal.setColorScheme(1);
    ASSERT_TRUE(portal.publish());

    DesktopAppearance appearance(*m_appBus);
    QSignalSpy changes(&appearance, &DesktopAppearance::darkChanged);
    EXPECT_FALSE(appearance.isDark());
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.isDark(); }, 5000));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_TRUE(changes.at(0).at(0).toBool());

    portal.announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !appearance.isDark(); }, 5000));
    EXPECT_EQ(changes.count(), 2);

    // Other settings say nothing about the title bar.
    portal.announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 1);
    portal.announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 1);
    portal.announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.isDark(); }, 5000));
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(DesktopAppearanceTest, AnOlderPortalIsReadThroughRead)
{
    PortalStandIn portal(*m_portalBus, false);
    portal.setColorScheme(1);
    ASSERT_TRUE(portal.publish());

    DesktopAppearance appearance(*m_appBus);
    EXPECT_TRUE(QTest::qWaitFor([&] { return appearance.isDark(); }, 5000));
}

TEST_F(DesktopAppearanceTest, WithoutAPortalItStaysLight)
{
    DesktopAppearance withoutPortal(*m_appBus);
    QSignalSpy changes(&withoutPortal, &DesktopAppearance::darkChanged);
    DesktopAppearance withoutBus(QDBusConnection(QStringLiteral("never-connected")));
    QTest::qWait(300);
    EXPECT_FALSE(withoutPortal.isDark());
    EXPECT_FALSE(withoutBus.isDark());
    EXPECT_EQ(changes.count(), 0);
}
