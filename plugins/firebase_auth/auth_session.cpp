/*
 * Keeps one app's e-mail sign-in alive. It restores a stored refresh token once and renews the ID
 * token on a timer before it runs out. It also publishes each ID token to the app registry and
 * writes the refresh token with the user profile back to the token store. Every public operation
 * first awaits ensureRestored, so a restore that finishes late cannot overwrite a newer sign-in. A
 * generation counter, bumped on each sign-in and sign-out, lets results that arrive after the user
 * changed be dropped.
 */
#include "auth_session.h"

#include "auth_error.h"
#include "auth_log.h"
#include "firebase_app_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSet>

#include <algorithm>

#include <qcoro/qcorosignal.h>

namespace {

// The ID token lives an hour; it is renewed this long before it runs out.
constexpr auto refreshMargin = std::chrono::minutes(5);
// A token that has less left than this is renewed before an operation uses it.
constexpr auto minimumTokenLife = std::chrono::seconds(60);
// After a failed renewal for want of network.
constexpr auto retryDelay = std::chrono::seconds(30);

bool meansSignInRevoked(const AuthError &error)
{
    static const QSet<QString> revoked = {
        QStringLiteral("user-disabled"),       QStringLiteral("user-not-found"),
        QStringLiteral("token-expired"),       QStringLiteral("invalid-refresh-token"),
        QStringLiteral("invalid-id-token"),    QStringLiteral("user-token-expired"),
    };
    // These codes mean the refresh token or the account can no longer be used, so the session
    // signs out. Any other failure is treated as passing and is retried.
    return revoked.contains(error.code());
}

QString keptRecord(const QString &refreshToken, const AuthUser &user)
{
    // The record is {"refreshToken": ..., "user": {...}}, which restore reads back.
    return QString::fromUtf8(QJsonDocument(QJsonObject{
        {QStringLiteral("refreshToken"), refreshToken},
        {QStringLiteral("user"), QJsonObject::fromVariantMap(user.toMap())},
    }).toJson(QJsonDocument::Compact));
}

} // namespace

AuthSession::AuthSession(Config config, std::shared_ptr<TokenStore> store)
    : m_config(std::move(config))
    , m_store(std::move(store))
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_client(m_network.get(), m_config.endpoints, m_config.requestTimeout)
{
    m_refreshTimer.setSingleShot(true);
    // The renewal reports its own failures, by signing out or by arming a retry, so its result is
    // not needed here.
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { refreshNow(); });
}

AuthSession::~AuthSession() = default;

QCoro::Task<void> AuthSession::ensureRestored()
{
    // Holding a shared pointer keeps the session alive until the coroutine ends, even if its owner
    // drops it during a wait.
    const auto self = shared_from_this();
    if (m_restoreState == RestoreState::Done)
        co_return;
    if (m_restoreState == RestoreState::Running) {
        // Later callers wait for the first restore to finish instead of running a second one.
        co_await qCoro(this, &AuthSession::restoreFinished);
        co_return;
    }
    m_restoreState = RestoreState::Running;
    co_await restore();
    m_restoreState = RestoreState::Done;
    Q_EMIT restoreFinished();
}

QCoro::Task<void> AuthSession::restore()
{
    std::optional<QString> record;
    try {
        // A read failure or a missing record leaves the session signed out.
        record = co_await m_store->read(storeKey());
    } catch (const AuthError &error) {
        authLog(QStringLiteral("The kept sign-in could not be read: ") + error.message());
        co_return;
    }
    if (!record)
        co_return;
    const QJsonObject kept = QJsonDocument::fromJson(record->toUtf8()).object();
    const auto user = AuthUser::fromMap(kept.value(QStringLiteral("user")).toObject().toVariantMap());
    const QString refreshToken = kept.value(QStringLiteral("refreshToken")).toString();
    if (!user || refreshToken.isEmpty()) {
        authLog(QStringLiteral("The kept sign-in is unreadable and is ignored."));
        co_return;
    }
    // Restoring sets the state the first listeners see; it is not a sign-in event.
    m_user = user;
    m_refreshToken = refreshToken;

    std::optional<AuthError> failure;
    try {
        // The refresh yields a fresh ID token; acceptTokens publishes it and arms the renewal
        // timer.
        acceptTokens(co_await m_client.refresh(m_refreshToken));
    } catch (const AuthError &error) {
        failure = error;
    }
    if (failure && meansSignInRevoked(*failure)) {
        authLog(QStringLiteral("The kept sign-in is no longer valid (") + failure->code() + QStringLiteral(")."));
        m_user.reset();
        m_refreshToken.clear();
        // The revoked record is removed so that the next start does not try it again.
        co_await m_store->remove(storeKey());
        co_return;
    }
    if (failure) {
        // Offline or the service failed: the user stays signed in and the token is renewed later.
        authLog(QStringLiteral("The kept sign-in could not be renewed now (") + failure->code()
                + QStringLiteral("); trying again later."));
        // The kept user and refresh token stay, with no ID token, so validIdToken refreshes on
        // first use.
        m_refreshTimer.start(retryDelay);
        co_return;
    }
    try {
        m_user = co_await m_client.lookup(m_idToken);
    } catch (const AuthError &) {
        // The kept profile values serve until the next reload.
    }
    co_await keep();
}

QCoro::Task<AuthUser> AuthSession::signIn(QString email, QString password)
{
    const auto self = shared_from_this();
    co_await ensureRestored();
    co_return co_await adoptGrant(co_await m_client.signInWithPassword(email, password));
}

QCoro::Task<AuthUser> AuthSession::signUp(QString email, QString password)
{
    const auto self = shared_from_this();
    co_await ensureRestored();
    co_return co_await adoptGrant(co_await m_client.signUp(email, password));
}

QCoro::Task<AuthUser> AuthSession::adoptGrant(TokenGrant grant)
{
    // The user is looked up before any state changes, so a failing lookup throws and leaves the
    // previous sign-in intact.
    const AuthUser user = co_await m_client.lookup(grant.idToken);
    // The new generation makes refreshes or reloads started for the previous user drop their
    // results.
    ++m_generation;
    m_refreshToken = grant.refreshToken;
    acceptTokens(grant);
    setUser(user);
    co_await keep();
    co_return user;
}

QCoro::Task<AuthUser> AuthSession::updateDisplayName(QString displayName)
{
    const auto self = shared_from_this();
    co_await ensureRestored();
    const QString idToken = co_await validIdToken();
    // validIdToken has already thrown if no user is signed in, so m_user holds a value here.
    AuthUser updated = *m_user;
    const quint64 generation = m_generation;
    co_await m_client.updateDisplayName(idToken, displayName);
    updated.displayName = displayName.isEmpty() ? std::nullopt : std::optional(displayName);
    // If a sign-in or sign-out happened during the request, the updated user is still returned but
    // not stored. For example, generation 4 at the start and 5 afterwards skips the store.
    if (generation == m_generation) {
        m_user = updated;
        co_await keep();
    }
    co_return updated;
}

QCoro::Task<void> AuthSession::sendEmailVerification()
{
    const auto self = shared_from_this();
    co_await ensureRestored();
    co_await m_client.sendEmailVerification(co_await validIdToken());
}

QCoro::Task<void> AuthSession::sendPasswordResetEmail(QString email)
{
    const auto self = shared_from_this();
    co_await ensureRestored();
    co_await m_client.sendPasswordResetEmail(email);
}

QCoro::Task<AuthUser> AuthSession::reload()
{
    const auto self = shared_from_this();
    co_await ensureRestored();
    const QString idToken = co_await validIdToken();
    const quint64 generation = m_generation;
    std::optional<AuthError> failure;
    AuthUser user;
    try {
        user = co_await m_client.lookup(idToken);
    } catch (const AuthError &error) {
        failure = error;
    }
    if (failure) {
        // A revoked sign-in is ended only if it is still the same one; the error is rethrown
        // either way.
        if (generation == m_generation && meansSignInRevoked(*failure))
            co_await signOut();
        throw *failure;
    }
    if (generation == m_generation) {
        m_user = user;
        co_await keep();
    }
    co_return user;
}

QCoro::Task<void> AuthSession::signOut()
{
    const auto self = shared_from_this();
    co_await ensureRestored();
    // The state is cleared before the store call, so the user is signed out even when removing the
    // record fails.
    clearSignIn();
    try {
        co_await m_store->remove(storeKey());
    } catch (const AuthError &error) {
        authLog(QStringLiteral("The kept sign-in could not be removed: ") + error.message());
    }
}

QCoro::Task<QString> AuthSession::validIdToken()
{
    if (!m_user)
        throw AuthError(AuthError::noCurrentUser(), QStringLiteral("No user is signed in."));
    const auto now = QDateTime::currentDateTimeUtc();
    // A token counts as usable only with more than 60 s left. With an expiry of 12:00:00 at
    // 11:59:30, 11:59:30 plus 60 s is later than the expiry, so the token is refreshed.
    if (!m_idToken.isEmpty() && now.addSecs(minimumTokenLife.count()) < m_idTokenExpiry)
        co_return m_idToken;
    const std::optional<AuthError> failure = co_await refreshNow();
    if (failure)
        throw *failure;
    // The sign-in may have ended during the refresh; this check keeps an empty token from being
    // returned.
    if (!m_user || m_idToken.isEmpty())
        throw AuthError(AuthError::noCurrentUser(), QStringLiteral("No user is signed in."));
    co_return m_idToken;
}

QCoro::Task<std::optional<AuthError>> AuthSession::refreshNow()
{
    const auto self = shared_from_this();
    if (m_refreshToken.isEmpty())
        co_return AuthError(AuthError::noCurrentUser(), QStringLiteral("No user is signed in."));
    const quint64 generation = m_generation;
    std::optional<AuthError> failure;
    TokenGrant grant;
    try {
        grant = co_await m_client.refresh(m_refreshToken);
    } catch (const AuthError &error) {
        failure = error;
    }
    // A sign-in or sign-out during the request means the tokens belong to an earlier state, so
    // they are dropped.
    if (generation != m_generation)
        co_return AuthError(AuthError::noCurrentUser(), QStringLiteral("The user signed out meanwhile."));
    if (!failure) {
        // The store is written only when the service issued a different refresh token, not on
        // every renewal.
        const bool rotated = !grant.refreshToken.isEmpty() && grant.refreshToken != m_refreshToken;
        if (rotated)
            m_refreshToken = grant.refreshToken;
        acceptTokens(grant);
        if (rotated)
            co_await keep();
        co_return std::nullopt;
    }
    if (meansSignInRevoked(*failure)) {
        authLog(QStringLiteral("The sign-in is no longer valid (") + failure->code() + QStringLiteral("); signing out."));
        co_await signOut();
    } else {
        authLog(QStringLiteral("The sign-in could not be renewed now (") + failure->code()
                + QStringLiteral("); trying again later."));
        m_refreshTimer.start(retryDelay);
    }
    co_return failure;
}

void AuthSession::acceptTokens(const TokenGrant &grant)
{
    m_idToken = grant.idToken;
    // The expiry is counted from the local clock at the moment the answer arrives.
    m_idTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(grant.expiresIn.count());
    FirebaseAppRegistry::instance().setIdToken(m_config.appName, m_idToken);
    startRefreshTimer();
}

void AuthSession::startRefreshTimer()
{
    const auto lifetime = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::seconds(QDateTime::currentDateTimeUtc().secsTo(m_idTokenExpiry)));
    // A lifetime of 3600 s gives a delay of 3300 s. A lifetime of 400 s is under twice the margin
    // and gives 200 s. An expired token gives 0 and is renewed at once.
    const auto delay = lifetime > 2 * refreshMargin ? lifetime - refreshMargin : lifetime / 2;
    m_refreshTimer.start(std::max(delay, std::chrono::milliseconds(0)));
}

void AuthSession::setUser(std::optional<AuthUser> user)
{
    const QString before = m_user ? m_user->uid : QString();
    m_user = std::move(user);
    const QString after = m_user ? m_user->uid : QString();
    // The listener hears only of a change of uid, so profile updates for the same user do not
    // reach it.
    if (before != after && m_stateListener)
        m_stateListener(m_user);
}

void AuthSession::clearSignIn()
{
    // Bumping the generation makes refreshes and profile updates still in flight discard their
    // results.
    ++m_generation;
    m_refreshTimer.stop();
    m_idToken.clear();
    m_refreshToken.clear();
    m_idTokenExpiry = {};
    FirebaseAppRegistry::instance().setIdToken(m_config.appName, QString());
    setUser(std::nullopt);
}

QCoro::Task<void> AuthSession::keep()
{
    // Nothing is written while signed out, so a late call cannot bring back a removed record.
    if (!m_user || m_refreshToken.isEmpty())
        co_return;
    try {
        co_await m_store->write(storeKey(), keptRecord(m_refreshToken, *m_user));
    } catch (const AuthError &error) {
        authLog(QStringLiteral("The sign-in could not be kept: ") + error.message());
    }
}

QString AuthSession::storeKey() const
{
    // One record per project and app name, so several apps keep separate sign-ins.
    return m_config.projectId + QLatin1Char('/') + m_config.appName;
}
