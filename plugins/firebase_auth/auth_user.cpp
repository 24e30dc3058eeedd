/*
 * Converts a user to and from the map sent on the channels. fromMap accepts only values of exactly
 * the expected type, so a map produced by toMap round-trips, while anything else degrades to empty
 * fields.
 */
#include "auth_user.h"

QVariantMap AuthUser::toMap() const
{
    return {
        {QStringLiteral("uid"), uid},
        {QStringLiteral("email"), email},
        {QStringLiteral("displayName"), displayName ? QVariant(*displayName) : QVariant()},
        {QStringLiteral("emailVerified"), emailVerified},
    };
}

std::optional<AuthUser> AuthUser::fromMap(const QVariantMap &map)
{
    const auto text = [&map](const QString &key) {
        const QVariant value = map.value(key);
        // A value of another type, such as a number under "uid", reads as empty rather than being
        // converted.
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    };
    AuthUser user{
        .uid = text(QStringLiteral("uid")),
        .email = text(QStringLiteral("email")),
        .displayName = std::nullopt,
        .emailVerified = map.value(QStringLiteral("emailVerified")).typeId() == QMetaType::Bool
            && map.value(QStringLiteral("emailVerified")).toBool(),
    };
    if (map.value(QStringLiteral("displayName")).typeId() == QMetaType::QString)
        user.displayName = map.value(QStringLiteral("displayName")).toString();
    // A missing, mistyped or empty uid rejects the whole map.
    if (user.uid.isEmpty())
        return std::nullopt;
    return user;
}
