#pragma once

#include "auth_endpoints.h"
#include "auth_user.h"

#include <QByteArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

class QNetworkAccessManager;

// What the service hands out at sign-in, sign-up and token refresh.
struct TokenGrant
{
    QString uid;
    QString idToken;
    QString refreshToken;
    std::chrono::seconds expiresIn{0};
};

// E-mail and password accounts over the Identity Toolkit v1 and Secure Token REST APIs.
// Every call is bounded by the time-out; a failure is thrown as AuthError. Requests carry the
// API key in their URL and passwords and tokens in their bodies, so nothing here is logged.
class AuthRestClient
{
public:
    AuthRestClient(QNetworkAccessManager *network, AuthEndpoints endpoints, std::chrono::milliseconds timeout);

    QCoro::Task<TokenGrant> signInWithPassword(const QString &email, const QString &password) const;
    QCoro::Task<TokenGrant> signUp(const QString &email, const QString &password) const;
    QCoro::Task<AuthUser> lookup(const QString &idToken) const;
    // An empty name removes the display name.
    QCoro::Task<void> updateDisplayName(const QString &idToken, const QString &displayName) const;
    QCoro::Task<void> sendEmailVerification(const QString &idToken) const;
    QCoro::Task<void> sendPasswordResetEmail(const QString &email) const;
    QCoro::Task<TokenGrant> refresh(const QString &refreshToken) const;

private:
    QCoro::Task<TokenGrant> passwordGrant(const QString &method, const QString &email, const QString &password) const;
    QCoro::Task<QJsonObject> postJson(const QUrl &url, const QJsonObject &body) const;
    // Works on copies only, so that it may outlive this client while the reply is on its way.
    static QCoro::Task<QJsonObject> post(QPointer<QNetworkAccessManager> network, QUrl url, QByteArray body,
                                         QByteArray contentType, std::chrono::milliseconds timeout);

    QPointer<QNetworkAccessManager> m_network;
    AuthEndpoints m_endpoints;
    std::chrono::milliseconds m_timeout;
};
