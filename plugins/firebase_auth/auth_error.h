#pragma once

#include <QString>

#include <exception>
#include <string>

// A failed authentication operation: the code the app shows messages for ("wrong-password",
// "network-request-failed", ...) and a short text for people. Neither ever holds a password,
// token or API key.
class AuthError : public std::exception
{
public:
    AuthError(QString code, QString message);

    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

    // The code for an error answer of the Identity Toolkit or Secure Token service, whose
    // message is an upper-case code, optionally followed by " : " and a detail.
    static QString codeForServiceMessage(const QString &serviceMessage);

    static QString networkRequestFailed() { return QStringLiteral("network-request-failed"); }
    static QString noCurrentUser() { return QStringLiteral("no-current-user"); }
    static QString internalError() { return QStringLiteral("internal-error"); }

private:
    QString m_code;
    QString m_message;
    std::string m_what;
};
