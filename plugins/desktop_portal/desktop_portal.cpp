/*
 * Wraps the freedesktop portal's OpenURI and Email interfaces as asynchronous D-Bus calls on one
 * connection. File arguments are first turned into read-only descriptors. An unreadable file
 * yields a pending call that has already failed instead of a bus message, so each method returns a
 * QDBusPendingCall that whenAnswered can watch the same way. checkAvailable is a separate probe of
 * the bus daemon and does not call the portal itself.
 */
#include "desktop_portal.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The portal reads files through descriptors, never paths, so that it sees only what it was
// given. The message keeps its own duplicate; this one is closed again at once.
QDBusUnixFileDescriptor readOnlyDescriptor(const QString &path)
{
    // O_CLOEXEC keeps the descriptor from leaking into processes started meanwhile. On failure an
    // invalid descriptor is returned, and callers test isValid before building a message.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QDBusUnixFileDescriptor descriptor(fd);
    ::close(fd);
    return descriptor;
}

QDBusPendingCall failed(const QString &message)
{
    // An already finished call carrying InvalidArgs, so callers see an unreadable file through the
    // same error path as a refused bus call.
    return QDBusPendingCall::fromError(QDBusError(QDBusError::InvalidArgs, message));
}

} // namespace

DesktopPortal::DesktopPortal(QDBusConnection bus) : m_bus(std::move(bus))
{
    // The attachments travel as an array of descriptors ("ah") inside the options.
    qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
}

void DesktopPortal::checkAvailable(std::function<void(bool available)> then) const
{
    if (!m_bus.isConnected()) {
        then(false);
        return;
    }
    // NameHasOwner answers whether the portal's name is owned. A disconnected bus, an error reply
    // or no owner all lead to false.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << kService;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask));
    // The watcher is the connection's context object and deletes itself later, so the callback
    // runs once and the lambda is freed with it.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [then = std::move(then)](QDBusPendingCallWatcher *self) {
                         self->deleteLater();
                         const QDBusPendingReply<bool> reply = *self;
                         then(reply.isValid() && reply.value());
                     });
}

QDBusPendingCall DesktopPortal::callWithFile(const QString &method, const QString &path,
                                             const QVariantMap &options) const
{
    const QDBusUnixFileDescriptor descriptor = readOnlyDescriptor(path);
    if (!descriptor.isValid())
        return failed(QStringLiteral("Cannot read ") + path);
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.portal.OpenURI"), method);
    // The empty string is the parent window identifier. The descriptor is wrapped in a QVariant so
    // it is sent as a Unix file descriptor.
    call << QString() << QVariant::fromValue(descriptor) << options;
    return m_bus.asyncCall(call);
}

QDBusPendingCall DesktopPortal::openFileWithChooser(const QString &path) const
{
    return callWithFile(QStringLiteral("OpenFile"), path, {{QStringLiteral("ask"), true}});
}

QDBusPendingCall DesktopPortal::openDirectory(const QString &path) const
{
    return callWithFile(QStringLiteral("OpenDirectory"), path, {});
}

void DesktopPortal::whenAnswered(const QDBusPendingCall &call,
                                 std::function<void(const std::optional<QString> &refusal)> then)
{
    auto *watcher = new QDBusPendingCallWatcher(call);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [then = std::move(then)](QDBusPendingCallWatcher *self) {
                         // Only the method call's reply is checked: an error reply yields its
                         // message, and any other reply counts as taken.
                         self->deleteLater();
                         if (self->isError())
                             then(self->error().message());
                         else
                             then(std::nullopt);
                     });
}

QDBusPendingCall DesktopPortal::openUri(const QUrl &url) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.portal.OpenURI"),
        QStringLiteral("OpenURI"));
    // FullyEncoded keeps reserved characters percent-encoded in the text that is sent.
    call << QString() << url.toString(QUrl::FullyEncoded) << QVariantMap();
    return m_bus.asyncCall(call);
}

QDBusPendingCall DesktopPortal::composeEmail(const QString &subject,
                                             const QStringList &attachments) const
{
    QList<QDBusUnixFileDescriptor> descriptors;
    // Stops at the first unreadable attachment, so the composer never opens with only part of the
    // files.
    for (const QString &path : attachments) {
        descriptors.append(readOnlyDescriptor(path));
        if (!descriptors.last().isValid())
            return failed(QStringLiteral("Cannot read ") + path);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.portal.Email"),
        QStringLiteral("ComposeEmail"));
    call << QString()
         << QVariantMap{{QStringLiteral("subject"), subject},
                        {QStringLiteral("attachment_fds"), QVariant::fromValue(descriptors)}};
    return m_bus.asyncCall(call);
}
