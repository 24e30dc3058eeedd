/*
 * Holds the process-wide table of initialised apps' options by name, plus each app's current ID
 * token for other plug-ins. Every access locks the one mutex, and m_names keeps names in
 * first-initialisation order for appNames.
 */
#include "firebase_app_registry.h"

#include <QMutexLocker>

FirebaseAppRegistry &FirebaseAppRegistry::instance()
{
    static FirebaseAppRegistry registry;
    return registry;
}

void FirebaseAppRegistry::initializeApp(const QString &name, const FirebaseOptions &options)
{
    QMutexLocker lock(&m_mutex);
    // Re-initialising an existing name replaces its options but keeps its place in the list.
    if (!m_apps.contains(name))
        m_names.append(name);
    m_apps.insert(name, options);
}

std::optional<FirebaseOptions> FirebaseAppRegistry::app(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_apps.constFind(name);
    if (found == m_apps.cend())
        return std::nullopt;
    return *found;
}

QStringList FirebaseAppRegistry::appNames() const
{
    QMutexLocker lock(&m_mutex);
    return m_names;
}

void FirebaseAppRegistry::removeApp(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_names.removeAll(name);
    m_apps.remove(name);
    // Removing an app also drops its published ID token.
    m_idTokens.remove(name);
}

void FirebaseAppRegistry::setIdToken(const QString &appName, const QString &token)
{
    QMutexLocker lock(&m_mutex);
    // An empty token removes the entry, and idToken returns an empty string for an unknown app, so
    // "no token" reads the same either way.
    if (token.isEmpty())
        m_idTokens.remove(appName);
    else
        m_idTokens.insert(appName, token);
}

QString FirebaseAppRegistry::idToken(const QString &appName) const
{
    QMutexLocker lock(&m_mutex);
    return m_idTokens.value(appName);
}
