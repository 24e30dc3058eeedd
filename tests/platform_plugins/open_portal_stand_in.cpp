/*
 * Implements the recording portal. Its two adaptors, parented to it, export the portal's OpenURI
 * and Email methods once publish registers the object. Each call is stored in `calls` with its
 * descriptors turned back into file paths, then answered with a request path of its own.
 */
#include "open_portal_stand_in.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QFileInfo>

OpenPortalStandIn::OpenPortalStandIn(QDBusConnection bus) : m_bus(std::move(bus))
{
    // Registered so that ComposeEmail can stream a list of descriptors out of a D-Bus argument.
    qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
    new OpenUriAdaptor(this);
    new EmailAdaptor(this);
}

bool OpenPortalStandIn::publish()
{
    // The object is exported before the name is claimed; && skips the name when the export fails,
    // and either failure gives false.
    return m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                QDBusConnection::ExportAdaptors) &&
           m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

QDBusObjectPath OpenPortalStandIn::record(Call call)
{
    calls.append(std::move(call));
    // Numbered by the count after appending, so the first call answers ".../t1" and the second
    // ".../t2".
    return QDBusObjectPath(
        QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t%1").arg(calls.size()));
}

QString OpenPortalStandIn::pathOf(const QDBusUnixFileDescriptor &descriptor)
{
    // Reads the link that procfs keeps for the descriptor's number in this process, which names
    // the opened file.
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(descriptor.fileDescriptor()))
        .symLinkTarget();
}

QDBusObjectPath OpenUriAdaptor::OpenURI(const QString &, const QString &uri,
                                        const QVariantMap &options)
{
    return m_portal->record({QStringLiteral("OpenURI"), uri, {}, options});
}

QDBusObjectPath OpenUriAdaptor::OpenFile(const QString &, const QDBusUnixFileDescriptor &fd,
                                         const QVariantMap &options)
{
    return m_portal->record(
        {QStringLiteral("OpenFile"), {}, {OpenPortalStandIn::pathOf(fd)}, options});
}

QDBusObjectPath OpenUriAdaptor::OpenDirectory(const QString &, const QDBusUnixFileDescriptor &fd,
                                              const QVariantMap &options)
{
    return m_portal->record(
        {QStringLiteral("OpenDirectory"), {}, {OpenPortalStandIn::pathOf(fd)}, options});
}

QDBusObjectPath EmailAdaptor::ComposeEmail(const QString &, const QVariantMap &options)
{
    OpenPortalStandIn::Call call{QStringLiteral("ComposeEmail"), {}, {}, options};
    // Taken out so that the recorded options hold no descriptors; the attachments are read from it
    // into `files` in their order.
    const QVariant fds = call.options.take(QStringLiteral("attachment_fds"));
    QList<QDBusUnixFileDescriptor> descriptors;
    fds.value<QDBusArgument>() >> descriptors;
    for (const QDBusUnixFileDescriptor &descriptor : descriptors)
        call.files.append(OpenPortalStandIn::pathOf(descriptor));
    return m_portal->record(std::move(call));
}
