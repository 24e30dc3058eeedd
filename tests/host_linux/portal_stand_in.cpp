#include "portal_stand_in.h"

#include <QDBusMessage>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

} // namespace

PortalStandIn::PortalStandIn(QDBusConnection bus, bool readOneSupported)
    : m_bus(std::move(bus)), m_readOneSupported(readOneSupported)
{
}

bool PortalStandIn::publish()
{
    // Registration comes first, and the && skips claiming the name when it fails, so the name is
    // never held without the object behind it.
    return m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots)
           && m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

void PortalStandIn::announce(const QString &settingNamespace, const QString &key, uint value)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
    signal << settingNamespace << key << QVariant::fromValue(QDBusVariant(value));
    m_bus.send(signal);
}

QDBusVariant PortalStandIn::ReadOne(const QString &settingNamespace, const QString &key)
{
    // Without ReadOne support the slot still exists, so it answers with the UnknownMethod error
    // instead of a value.
    if (!m_readOneSupported) {
        sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ReadOne"));
        return {};
    }
    return lookup(settingNamespace, key);
}

// Wraps lookup's variant in a second variant, so the caller gets the value one level deeper than
// ReadOne gives it.
QDBusVariant PortalStandIn::Read(const QString &settingNamespace, const QString &key)
{
    // After an error reply what is returned here is dropped.
    return QDBusVariant(QVariant::fromValue(lookup(settingNamespace, key)));
}

QDBusVariant PortalStandIn::lookup(const QString &settingNamespace, const QString &key)
{
    // Any other pair, such as org.freedesktop.appearance with accent-color, gets the NotFound
    // error and an empty variant.
    if (settingNamespace != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")) {
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Requested setting not found"));
        return {};
    }
    return QDBusVariant(m_colorScheme);
}
