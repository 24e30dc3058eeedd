/*
 * The "code: message" text is built once at construction, so what() returns a pointer into a
 * string the exception owns; m_code and m_message are declared before m_what, so both are set when
 * it is built.
 */
#include "platform_exception.h"

PlatformException::PlatformException(QString code, QString message, QVariant details)
    : m_code(std::move(code)),
      m_message(std::move(message)),
      m_details(std::move(details)),
      m_what(QStringLiteral("%1: %2").arg(m_code, m_message).toStdString())
{
}
