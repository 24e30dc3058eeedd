/*
 * Builds the request URLs for the two authentication services from a service host, a path and the
 * API key, pointing either at the real hosts or at the emulator.
 */
#include "auth_endpoints.h"

#include <QUrlQuery>

AuthEndpoints::AuthEndpoints(QString apiKey, QString emulatorHost)
    : m_apiKey(std::move(apiKey))
    , m_emulatorHost(std::move(emulatorHost))
{
}

QUrl AuthEndpoints::accounts(const QString &method) const
{
    return url(QStringLiteral("identitytoolkit.googleapis.com"), QStringLiteral("/v1/accounts:") + method);
}

QUrl AuthEndpoints::token() const
{
    return url(QStringLiteral("securetoken.googleapis.com"), QStringLiteral("/v1/token"));
}

QUrl AuthEndpoints::url(const QString &serviceHost, const QString &path) const
{
    QUrl result;
    if (usesEmulator()) {
        // The emulator serves every service under one origin, prefixed by the service's host name.
        result = QUrl(QStringLiteral("http://") + m_emulatorHost);
        // With method signUp, the emulator path is
        // /identitytoolkit.googleapis.com/v1/accounts:signUp on the emulator host, while the real
        // path is /v1/accounts:signUp on the service host.
        result.setPath(QLatin1Char('/') + serviceHost + path);
    } else {
        result.setScheme(QStringLiteral("https"));
        result.setHost(serviceHost);
        result.setPath(path);
    }
    QUrlQuery query;
    // The key is percent-encoded first so that characters such as '&' or '=' cannot split the
    // query.
    query.addQueryItem(QStringLiteral("key"), QString::fromLatin1(QUrl::toPercentEncoding(m_apiKey)));
    result.setQuery(query);
    return result;
}
