#pragma once

#include "json_support.h"

#include <QString>

#include <optional>

// The signed-in user's profile as shown in the settings.
struct UserAccount
{
    std::optional<QString> name;
    std::optional<QString> email;

    Json toJson() const;
    static UserAccount fromJson(const Json &object);
    QString toJsonString() const;
    static UserAccount fromJsonString(const QString &text);

    // Each given value replaces its field; a value not given keeps it.
    UserAccount copyWith(std::optional<QString> newName, std::optional<QString> newEmail) const;

    bool operator==(const UserAccount &) const = default;
};
