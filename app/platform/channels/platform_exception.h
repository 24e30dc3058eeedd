#pragma once

#include <QString>
#include <QVariant>

#include <exception>
#include <string>

// A plug-in answered a call with an error. what() gives "code: message".
class PlatformException : public std::exception
{
public:
    PlatformException(QString code, QString message, QVariant details = {});

    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const QVariant &details() const { return m_details; }

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_code;
    QString m_message;
    QVariant m_details;
    std::string m_what;
};
