#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The signed-in user as the plug-in reports it on its channels.
struct AuthUser
{
    QString uid;
    QString email;
    std::optional<QString> displayName;
    bool emailVerified = false;

    bool operator==(const AuthUser &) const = default;

    // {uid, email, displayName (null when absent), emailVerified}
    QVariantMap toMap() const;
    // Missing or mistyped keys read as empty; nullopt without a uid.
    static std::optional<AuthUser> fromMap(const QVariantMap &map);
};
