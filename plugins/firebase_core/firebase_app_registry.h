#pragma once

#include "firebase_options.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

// The cloud apps of this process and the signed-in user's ID token per app. The core plug-in
// fills it; the authentication and document-store plug-ins read it, the latter from its gRPC
// thread, so every member is safe to call from any thread.
class FirebaseAppRegistry
{
public:
    static FirebaseAppRegistry &instance();

    // Adds the app or replaces its options.
    void initializeApp(const QString &name, const FirebaseOptions &options);
    std::optional<FirebaseOptions> app(const QString &name = QStringLiteral("[DEFAULT]")) const;
    // In the order the apps were first initialised.
    QStringList appNames() const;
    // Forgets the app and its token.
    void removeApp(const QString &name);

    // Empty when nobody is signed in.
    void setIdToken(const QString &appName, const QString &token);
    QString idToken(const QString &appName = QStringLiteral("[DEFAULT]")) const;

private:
    FirebaseAppRegistry() = default;

    mutable QMutex m_mutex;
    QStringList m_names;
    QHash<QString, FirebaseOptions> m_apps;
    QHash<QString, QString> m_idTokens;
};
