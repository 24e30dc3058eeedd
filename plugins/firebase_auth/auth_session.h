#pragma once

#include "auth_error.h"
#include "auth_rest_client.h"
#include "auth_user.h"
#include "token_store.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// The sign-in of one cloud app: who is signed in, their tokens, the ID token kept fresh before
// it expires (and published to FirebaseAppRegistry for the other plug-ins), and the sign-in kept
// across restarts in the TokenStore. Every operation first waits until the kept sign-in has
// been restored or found absent. Operations throw AuthError.
//
// Coroutines keep the session alive through shared_from_this, so create it with make_shared.
class AuthSession : public QObject, public std::enable_shared_from_this<AuthSession>
{
    Q_OBJECT

public:
    struct Config
    {
        QString appName;
        QString projectId;
        AuthEndpoints endpoints;
        std::chrono::milliseconds requestTimeout;
    };
    // Called with the new user (nullopt when signed out) whenever the signed-in uid changes.
    using StateListener = std::function<void(const std::optional<AuthUser> &)>;

    AuthSession(Config config, std::shared_ptr<TokenStore> store);
    ~AuthSession() override;

    QCoro::Task<void> ensureRestored();
    bool isRestored() const { return m_restoreState == RestoreState::Done; }
    const std::optional<AuthUser> &currentUser() const { return m_user; }
    void setStateListener(StateListener listener) { m_stateListener = std::move(listener); }

    QCoro::Task<AuthUser> signIn(QString email, QString password);
    QCoro::Task<AuthUser> signUp(QString email, QString password);
    QCoro::Task<AuthUser> updateDisplayName(QString displayName);
    QCoro::Task<void> sendEmailVerification();
    QCoro::Task<void> sendPasswordResetEmail(QString email);
    QCoro::Task<AuthUser> reload();
    QCoro::Task<void> signOut();

Q_SIGNALS:
    void restoreFinished();

private:
    enum class RestoreState { NotStarted, Running, Done };

    QCoro::Task<void> restore();
    QCoro::Task<AuthUser> adoptGrant(TokenGrant grant);
    QCoro::Task<QString> validIdToken();
    // The failure, if the token could not be renewed; a revoked sign-in is signed out.
    QCoro::Task<std::optional<AuthError>> refreshNow();
    void startRefreshTimer();
    void acceptTokens(const TokenGrant &grant);
    void setUser(std::optional<AuthUser> user);
    void clearSignIn();
    // Drops the sign-in when the service says it is no longer valid; network failures keep it.
    void forgetIfRevoked(const AuthError &error);
    QCoro::Task<void> keep();
    QString storeKey() const;

    Config m_config;
    std::shared_ptr<TokenStore> m_store;
    std::unique_ptr<QNetworkAccessManager> m_network;
    AuthRestClient m_client;
    RestoreState m_restoreState = RestoreState::NotStarted;
    std::optional<AuthUser> m_user;
    QString m_idToken;
    QString m_refreshToken;
    QDateTime m_idTokenExpiry;
    // Counts sign-ins and sign-outs, so that an answer that arrives after one is dropped.
    quint64 m_generation = 0;
    QTimer m_refreshTimer;
    StateListener m_stateListener;
};
