/*
 * Reads a user from the plug-in's map, checking each field's type rather than converting it, and
 * gives nullopt when no usable uid is present.
 */
#include "firebase_user.h"

#include <QVariantMap>

std::optional<FirebaseUser> FirebaseUser::fromVariant(const QVariant &value)
{
    // A null value, or anything that is not a map, means no user.
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    const auto text = [&map](const QString &key) -> std::optional<QString> {
        const QVariant field = map.value(key);
        if (field.typeId() != QMetaType::QString)
            return std::nullopt;
        return field.toString();
    };
    const std::optional<QString> uid = text(QStringLiteral("uid"));
    // A uid that is missing, not a text or empty means no user.
    if (!uid || uid->isEmpty())
        return std::nullopt;
    const QVariant verified = map.value(QStringLiteral("emailVerified"));
    // An email that is not a text becomes an empty string, and a displayName that is not a text
    // becomes nullopt. emailVerified is true only for a real boolean true, so the text "true"
    // gives false.
    return FirebaseUser{
        .uid = *uid,
        .email = text(QStringLiteral("email")).value_or(QString()),
        .displayName = text(QStringLiteral("displayName")),
        .emailVerified = verified.typeId() == QMetaType::Bool && verified.toBool(),
    };
}
