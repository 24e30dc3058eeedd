#pragma once

#include <QString>
#include <QUrl>

// Where the Identity Toolkit and Secure Token calls go: the real services over TLS, or the
// local Auth emulator over plain HTTP. The URLs carry the API key, so they are never logged.
class AuthEndpoints
{
public:
    // emulatorHost is "host:port"; empty for the real services.
    AuthEndpoints(QString apiKey, QString emulatorHost);

    // method is the part after "accounts:", e.g. "signInWithPassword".
    QUrl accounts(const QString &method) const;
    QUrl token() const;

    bool usesEmulator() const { return !m_emulatorHost.isEmpty(); }

private:
    QUrl url(const QString &serviceHost, const QString &path) const;

    QString m_apiKey;
    QString m_emulatorHost;
};
