#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

// Follows the desktop's light or dark preference through the freedesktop settings portal: asks
// for it once, without blocking, and then listens for its changes. Without a portal (no session
// bus, no portal service, or a portal without the setting) it stays light.
class DesktopAppearance : public QObject
{
    Q_OBJECT

public:
    explicit DesktopAppearance(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    bool isDark() const { return m_dark; }

Q_SIGNALS:
    void darkChanged(bool dark);

private Q_SLOTS:
    // Takes the whole message: QtDBus only matches typed slot parameters whose types are
    // registered by name, which QDBusVariant is not until something else registers it.
    void onSettingChanged(const QDBusMessage &message);

private:
    void read(const QString &method);
    void onReadFinished(QDBusPendingCallWatcher *watcher, const QString &method);
    void setDark(bool dark);

    QDBusConnection m_bus;
    bool m_dark = false;
    // A change signal that arrives before the first answer is newer than that answer.
    bool m_changeSeen = false;
};
