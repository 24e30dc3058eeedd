#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The signed-in Firebase Authentication user as the app sees it.
struct FirebaseUser
{
    QString uid;
    QString email;
    std::optional<QString> displayName;
    bool emailVerified = false;

    bool operator==(const FirebaseUser &) const = default;

    // From the plug-in's map {uid, email, displayName, emailVerified}; nullopt for null (no user)
    // and for anything without a uid.
    static std::optional<FirebaseUser> fromVariant(const QVariant &value);
};
