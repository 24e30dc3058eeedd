/*
 * Sends the account requests as JSON or form POSTs and turns the answers into token grants, user
 * profiles or AuthError. Each public call builds its body, picks the endpoint and goes through the
 * static post coroutine. That coroutine owns the reply, enforces the deadline and sorts failures:
 * no HTTP status is a network failure, a status other than 200 is read as the service's error
 * object, and an answer with status 200 must be a JSON object.
 */
#include "auth_rest_client.h"

#include "auth_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

namespace {

std::chrono::seconds expiresIn(const QJsonValue &value)
{
    // The service sends the lifetime as a decimal text; an hour is its documented value.
    bool ok = false;
    // A string such as "3600" is parsed, and a JSON number is read directly. A missing or
    // unparsable value, such as "soon", leaves ok false and is not a double, so it falls back to
    // 3600 seconds.
    const qint64 seconds = value.isString() ? value.toString().toLongLong(&ok) : value.toInteger();
    return std::chrono::seconds(ok || value.isDouble() ? seconds : 3600);
}

AuthError serviceError(const QByteArray &body)
{
    // Expects {"error":{"message":"EMAIL_EXISTS"}}, which becomes code email-already-in-use with
    // the service text as the message. A body that is not JSON, or that lacks the message, gives
    // internal-error.
    const QJsonObject error = QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toObject();
    const QString message = error.value(QStringLiteral("message")).toString();
    if (message.isEmpty())
        return AuthError(AuthError::internalError(), QStringLiteral("The authentication service gave an unreadable answer."));
    return AuthError(AuthError::codeForServiceMessage(message), message);
}

QByteArray formField(const char *name, const QString &value)
{
    // Percent-encoding the value keeps '&', '=' and '+' inside a token from breaking the form
    // body.
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

} // namespace

AuthRestClient::AuthRestClient(QNetworkAccessManager *network, AuthEndpoints endpoints, std::chrono::milliseconds timeout)
    : m_network(network)
    , m_endpoints(std::move(endpoints))
    , m_timeout(timeout)
{
}

QCoro::Task<TokenGrant> AuthRestClient::signInWithPassword(const QString &email, const QString &password) const
{
    return passwordGrant(QStringLiteral("signInWithPassword"), email, password);
}

QCoro::Task<TokenGrant> AuthRestClient::signUp(const QString &email, const QString &password) const
{
    return passwordGrant(QStringLiteral("signUp"), email, password);
}

QCoro::Task<TokenGrant> AuthRestClient::passwordGrant(const QString &method, const QString &email,
                                                      const QString &password) const
{
    // Bodies are built before the wait: GCC 12 miscompiles braced lists inside co_await.
    const QJsonObject body{
        {QStringLiteral("email"), email},
        {QStringLiteral("password"), password},
        {QStringLiteral("returnSecureToken"), true},
    };
    // The uid, the tokens and the lifetime come from camelCase fields. A missing field leaves an
    // empty string rather than failing.
    const QJsonObject answer = co_await postJson(m_endpoints.accounts(method), body);
    co_return TokenGrant{
        .uid = answer.value(QStringLiteral("localId")).toString(),
        .idToken = answer.value(QStringLiteral("idToken")).toString(),
        .refreshToken = answer.value(QStringLiteral("refreshToken")).toString(),
        .expiresIn = expiresIn(answer.value(QStringLiteral("expiresIn"))),
    };
}

QCoro::Task<AuthUser> AuthRestClient::lookup(const QString &idToken) const
{
    const QJsonObject body{{QStringLiteral("idToken"), idToken}};
    const QJsonObject answer = co_await postJson(m_endpoints.accounts(QStringLiteral("lookup")), body);
    const QJsonArray users = answer.value(QStringLiteral("users")).toArray();
    // An empty users list is reported as user-not-found, which the session treats as a revoked
    // sign-in.
    if (users.isEmpty())
        throw AuthError(QStringLiteral("user-not-found"), QStringLiteral("USER_NOT_FOUND"));
    const QJsonObject user = users.first().toObject();
    AuthUser result{
        .uid = user.value(QStringLiteral("localId")).toString(),
        .email = user.value(QStringLiteral("email")).toString(),
        .displayName = std::nullopt,
        .emailVerified = user.value(QStringLiteral("emailVerified")).toBool(),
    };
    // displayName stays an empty optional unless the service sent a string, so an absent name is
    // told apart from an empty one.
    if (user.value(QStringLiteral("displayName")).isString())
        result.displayName = user.value(QStringLiteral("displayName")).toString();
    co_return result;
}

QCoro::Task<void> AuthRestClient::updateDisplayName(const QString &idToken, const QString &displayName) const
{
    // returnSecureToken false asks for no new tokens, so the caller's tokens stay as they are.
    QJsonObject body{{QStringLiteral("idToken"), idToken}, {QStringLiteral("returnSecureToken"), false}};
    if (displayName.isEmpty())
        body.insert(QStringLiteral("deleteAttribute"), QJsonArray{QStringLiteral("DISPLAY_NAME")});
    else
        body.insert(QStringLiteral("displayName"), displayName);
    co_await postJson(m_endpoints.accounts(QStringLiteral("update")), body);
}

QCoro::Task<void> AuthRestClient::sendEmailVerification(const QString &idToken) const
{
    const QJsonObject body{
        {QStringLiteral("requestType"), QStringLiteral("VERIFY_EMAIL")},
        {QStringLiteral("idToken"), idToken},
    };
    co_await postJson(m_endpoints.accounts(QStringLiteral("sendOobCode")), body);
}

QCoro::Task<void> AuthRestClient::sendPasswordResetEmail(const QString &email) const
{
    const QJsonObject body{
        {QStringLiteral("requestType"), QStringLiteral("PASSWORD_RESET")},
        {QStringLiteral("email"), email},
    };
    co_await postJson(m_endpoints.accounts(QStringLiteral("sendOobCode")), body);
}

QCoro::Task<TokenGrant> AuthRestClient::refresh(const QString &refreshToken) const
{
    // Secure Token takes a form body rather than JSON and answers with snake_case fields.
    const QByteArray body = formField("grant_type", QStringLiteral("refresh_token")) + '&'
        + formField("refresh_token", refreshToken);
    const QJsonObject answer = co_await post(m_network, m_endpoints.token(), body,
                                             QByteArrayLiteral("application/x-www-form-urlencoded"), m_timeout);
    co_return TokenGrant{
        .uid = answer.value(QStringLiteral("user_id")).toString(),
        .idToken = answer.value(QStringLiteral("id_token")).toString(),
        .refreshToken = answer.value(QStringLiteral("refresh_token")).toString(),
        .expiresIn = expiresIn(answer.value(QStringLiteral("expires_in"))),
    };
}

QCoro::Task<QJsonObject> AuthRestClient::postJson(const QUrl &url, const QJsonObject &body) const
{
    // postJson is not a coroutine. post copies the URL and the body into its own frame before this
    // returns, so the temporaries need not outlive the call.
    return post(m_network, url, QJsonDocument(body).toJson(QJsonDocument::Compact), QByteArrayLiteral("application/json"),
                m_timeout);
}

QCoro::Task<QJsonObject> AuthRestClient::post(QPointer<QNetworkAccessManager> network, QUrl url, QByteArray body,
                                              QByteArray contentType, std::chrono::milliseconds timeout)
{
    // The manager may be gone by the time the call is made; that is reported as a network failure.
    if (!network)
        throw AuthError(AuthError::networkRequestFailed(), QStringLiteral("The network is not available."));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // Redirects are not followed, so the URL carrying the key is never sent on to another
    // location. A 3xx answer ends in the branch for statuses other than 200.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The reply and its timer are released through the event loop: the wait may resume inside
    // the reply's own finished signal, where deleting it at once would pull it from under Qt.
    const QPointer<QNetworkReply> reply = network->post(request, body);
    const auto release = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });

    // One deadline for the whole exchange, connecting included.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(timeout);
    co_await reply.get();
    // The reply may have been deleted elsewhere during the wait; the QPointer turns that into a
    // null check.
    if (!reply)
        throw AuthError(AuthError::networkRequestFailed(), QStringLiteral("The network request was dropped."));
    // A single-shot timer is inactive only after it has fired, which tells a time-out apart from
    // any other abort.
    const bool timedOut = !deadline->isActive();
    deadline->stop();

    // Qt's error texts may quote the URL, which holds the API key, so only fixed texts are used.
    if (timedOut)
        throw AuthError(AuthError::networkRequestFailed(), QStringLiteral("The authentication service did not answer in time."));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means no HTTP answer arrived at all, as with a refused connection or a failed name
    // lookup.
    if (!status.isValid())
        throw AuthError(AuthError::networkRequestFailed(), QStringLiteral("The authentication service could not be reached."));
    const QByteArray answer = reply->readAll();
    // Any status but 200, redirects included, is read as the service's error object.
    if (status.toInt() != 200)
        throw serviceError(answer);
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (!document.isObject())
        throw AuthError(AuthError::internalError(), QStringLiteral("The authentication service gave an unreadable answer."));
    co_return document.object();
}
