#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Stands in for the desktop portal's OpenURI and Email interfaces on a private bus, and keeps
// what it was asked. Files arrive as descriptors; it records the path each one reads.
class OpenPortalStandIn : public QObject
{
    Q_OBJECT

public:
    struct Call
    {
        QString method;
        QString uri;         // OpenURI
        QStringList files;   // OpenFile's and OpenDirectory's file, ComposeEmail's attachments
        QVariantMap options; // without the descriptors
    };

    explicit OpenPortalStandIn(QDBusConnection bus);
    bool publish();

    QList<Call> calls;

    QDBusObjectPath record(Call call);
    static QString pathOf(const QDBusUnixFileDescriptor &descriptor);

private:
    QDBusConnection m_bus;
};

class OpenUriAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.OpenURI")

public:
    explicit OpenUriAdaptor(OpenPortalStandIn *portal)
        : QDBusAbstractAdaptor(portal), m_portal(portal)
    {
    }

public Q_SLOTS:
    QDBusObjectPath OpenURI(const QString &parentWindow, const QString &uri,
                            const QVariantMap &options);
    QDBusObjectPath OpenFile(const QString &parentWindow, const QDBusUnixFileDescriptor &fd,
                             const QVariantMap &options);
    QDBusObjectPath OpenDirectory(const QString &parentWindow, const QDBusUnixFileDescriptor &fd,
                                  const QVariantMap &options);

private:
    OpenPortalStandIn *m_portal;
};

class EmailAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Email")

public:
    explicit EmailAdaptor(OpenPortalStandIn *portal)
        : QDBusAbstractAdaptor(portal), m_portal(portal)
    {
    }

public Q_SLOTS:
    QDBusObjectPath ComposeEmail(const QString &parentWindow, const QVariantMap &options);

private:
    OpenPortalStandIn *m_portal;
};
