/*
 * Tracks the dark preference by subscribing to SettingChanged and then asking for the current
 * value asynchronously. The answer arrives in onReadFinished, which falls back once from ReadOne
 * to Read. Answers and change signals both go through setDark, which emits darkChanged only when
 * the value flips. Once a change signal has been seen, a late answer is ignored.
 */
#include "desktop_appearance.h"

#include "color_scheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

} // namespace

DesktopAppearance::DesktopAppearance(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(std::move(bus))
{
    // Without a bus there is no subscription and no read, so the preference stays light.
    if (!m_bus.isConnected())
        return;
    // Subscribing before reading means a change made while the read is pending is still caught.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QDBusMessage)));
    read(QStringLiteral("ReadOne"));
}

void DesktopAppearance::read(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call << color_scheme::kNamespace << color_scheme::kKey;
    // The watcher is parented to this object and released with deleteLater once it has finished.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *finished) { onReadFinished(finished, method); });
}

void DesktopAppearance::onReadFinished(QDBusPendingCallWatcher *watcher, const QString &method)
{
    watcher->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    if (reply.isError()) {
        // Portals before version 2 only know the older Read, which wraps the value once more.
        if (method == QLatin1String("ReadOne") && reply.error().type() == QDBusError::UnknownMethod)
            read(QStringLiteral("Read"));
        return;
    }
    if (!m_changeSeen)
        setDark(color_scheme::isDark(QVariant::fromValue(reply.value())));
}

void DesktopAppearance::onSettingChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal carries namespace, key and value; signals about any other setting are ignored.
    if (arguments.size() != 3 || arguments.at(0).toString() != color_scheme::kNamespace
        || arguments.at(1).toString() != color_scheme::kKey)
        return;
    m_changeSeen = true;
    setDark(color_scheme::isDark(arguments.at(2)));
}

void DesktopAppearance::setDark(bool dark)
{
    // A repeated value emits nothing.
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged(dark);
}
