#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// The freedesktop portal's ways of handing a file or a URL to the desktop, called without
// waiting: each answers a pending call whose reply is the portal's request handle.
class DesktopPortal
{
public:
    explicit DesktopPortal(QDBusConnection bus);

    // Finds out, without waiting on the bus, whether a portal answers on it, and calls `then`
    // with the outcome on this thread.
    void checkAvailable(std::function<void(bool available)> then) const;

    // Asks which application should open the file (OpenURI.OpenFile with "ask").
    QDBusPendingCall openFileWithChooser(const QString &path) const;
    // Shows the folder that holds the file in the file manager (OpenURI.OpenDirectory).
    QDBusPendingCall openDirectory(const QString &path) const;
    // Opens a URL with the desktop's handler for its scheme (OpenURI.OpenURI).
    QDBusPendingCall openUri(const QUrl &url) const;
    // Opens the e-mail composer with the subject and the files attached (Email.ComposeEmail).
    QDBusPendingCall composeEmail(const QString &subject, const QStringList &attachments) const;

    // Calls `then` once the portal has answered call: with nothing when it took the request,
    // with its error message when it refused.
    static void whenAnswered(const QDBusPendingCall &call,
                             std::function<void(const std::optional<QString> &refusal)> then);

private:
    // Calls an OpenURI method that takes the parent window, a descriptor of path and options.
    QDBusPendingCall callWithFile(const QString &method, const QString &path,
                                  const QVariantMap &options) const;

    QDBusConnection m_bus;
};
