/*
 * Holds an authentication failure's code and message, and maps the service's upper-case error
 * messages to the app's dashed lower-case codes.
 */
#include "auth_error.h"

#include <QHash>

AuthError::AuthError(QString code, QString message)
    : m_code(std::move(code))
    , m_message(std::move(message))
    , m_what((m_code + QStringLiteral(": ") + m_message).toStdString())
{
}

QString AuthError::codeForServiceMessage(const QString &serviceMessage)
{
    // These names differ from the service's own; the app's messages are keyed by them.
    static const QHash<QString, QString> renamed = {
        {QStringLiteral("EMAIL_EXISTS"), QStringLiteral("email-already-in-use")},
        {QStringLiteral("INVALID_EMAIL"), QStringLiteral("invalid-email")},
        {QStringLiteral("WEAK_PASSWORD"), QStringLiteral("weak-password")},
        {QStringLiteral("EMAIL_NOT_FOUND"), QStringLiteral("user-not-found")},
        {QStringLiteral("INVALID_PASSWORD"), QStringLiteral("wrong-password")},
        {QStringLiteral("USER_DISABLED"), QStringLiteral("user-disabled")},
        {QStringLiteral("TOO_MANY_ATTEMPTS_TRY_LATER"), QStringLiteral("too-many-requests")},
    };
    // "WEAK_PASSWORD : Password should be at least 6 characters" carries its reason after " : ".
    const QString serviceCode = serviceMessage.section(QLatin1Char(':'), 0, 0).trimmed();
    // An empty message, or one that starts with ':', has no code and gives internal-error.
    if (serviceCode.isEmpty())
        return internalError();
    if (const auto it = renamed.constFind(serviceCode); it != renamed.constEnd())
        return it.value();
    // Codes missing from the table are lowered and dashed, so INVALID_ID_TOKEN becomes
    // invalid-id-token, while WEAK_PASSWORD is found in the table as weak-password.
    return serviceCode.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}
