/*
 * Field rules for the sign-in form; each returns a message, or an empty string when the text
 * passes.
 */
#include "auth_validators.h"

namespace authValidators {

namespace {
constexpr qsizetype minimumPasswordLength = 6;
}

QString name(const QString &text)
{
    // Trimmed, so a name of spaces only fails.
    return text.trimmed().isEmpty() ? QStringLiteral("Enter your name") : QString();
}

QString email(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Enter email");
    // Only the presence of an '@' is checked.
    if (!text.contains(QLatin1Char('@')))
        return QStringLiteral("Enter a valid email");
    return {};
}

QString password(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Enter password");
    // For example, "abc12" has 5 characters and fails.
    if (text.size() < minimumPasswordLength)
        return QStringLiteral("Minimum 6 characters");
    return {};
}

QString confirmation(const QString &text, const QString &password)
{
    // Compared exactly, without trimming.
    return text != password ? QStringLiteral("Passwords do not match") : QString();
}

} // namespace authValidators
