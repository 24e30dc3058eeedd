#include "let_time_pass.h"
#include "portal_stand_in.h"
#include "private_bus_test.h"

#include <desktop_appearance.h>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DesktopAppearanceTest : public PrivateBusTest
{
};

} // namespace

TEST_F(DesktopAppearanceTest, ReadsThePreferenceAndFollowsItsChanges)
{
    PortalStandIn portal(*portalBus, true);
    portal.setColorScheme(1);
    ASSERT_TRUE(portal.publish());

    DesktopAppearance appearance(*appBus);
    QSignalSpy changes(&appearance, &DesktopAppearance::darkChanged);
    // Still light right after construction: the portal's answer arrives later, through the event
    // loop.
    EXPECT_FALSE(appearance.isDark());
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.isDark(); }, 5000));
    // Exactly one darkChanged signal, carrying true, for the first answer.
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
    // Three changes in all: the first answer, the switch to light, and the switch back to dark.
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(DesktopAppearanceTest, AnOlderPortalIsReadThroughRead)
{
    PortalStandIn portal(*portalBus, false);
    portal.setColorScheme(1);
    ASSERT_TRUE(portal.publish());

    DesktopAppearance appearance(*appBus);
    EXPECT_TRUE(QTest::qWaitFor([&] { return appearance.isDark(); }, 5000));
}

TEST_F(DesktopAppearanceTest, WithoutAPortalItStaysLight)
{
    DesktopAppearance withoutPortal(*appBus);
    QSignalSpy changes(&withoutPortal, &DesktopAppearance::darkChanged);
    // A connection under a name that was never connected, so no call made on it can reach any bus.
    DesktopAppearance withoutBus(QDBusConnection(QStringLiteral("never-connected")));
    // No answer ever turns it dark: only a pause can show that.
    letTimePass(std::chrono::milliseconds(300));
    EXPECT_FALSE(withoutPortal.isDark());
    EXPECT_FALSE(withoutBus.isDark());
    // It never left light, so no darkChanged signal was sent.
    EXPECT_EQ(changes.count(), 0);
}
