#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>

// Stands in for the desktop's settings portal on a private bus: answers the appearance setting
// the way the portal does (ReadOne, and the older Read that wraps the value twice) and sends
// its change signal. It can also act as a portal from before ReadOne existed.
class PortalStandIn : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    PortalStandIn(QDBusConnection bus, bool readOneSupported);

    bool publish();
    void setColorScheme(uint value) { m_colorScheme = value; }
    // Sends SettingChanged for the given setting.
    void announce(const QString &settingNamespace, const QString &key, uint value);

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &settingNamespace, const QString &key);
    QDBusVariant Read(const QString &settingNamespace, const QString &key);

private:
    QDBusVariant lookup(const QString &settingNamespace, const QString &key);

    QDBusConnection m_bus;
    bool m_readOneSupported;
    uint m_colorScheme = 0;
};
