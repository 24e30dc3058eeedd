/*
 * Converts the profile to and from a JSON object with "name" and "email" keys through the shared
 * json helpers; the string forms only dump or parse that same object.
 */
#include "user_account.h"

Json UserAccount::toJson() const
{
    Json object = Json::object();
    object["name"] = json::textOrNull(name);
    object["email"] = json::textOrNull(email);
    return object;
}

UserAccount UserAccount::fromJson(const Json &object)
{
    constexpr const char *what = "UserAccount";
    json::requireObject(object, what);
    return UserAccount{
        .name = json::optionalText(object, "name", what),
        .email = json::optionalText(object, "email", what),
    };
}

QString UserAccount::toJsonString() const
{
    return json::dump(toJson());
}

UserAccount UserAccount::fromJsonString(const QString &text)
{
    return fromJson(json::parse(text));
}

UserAccount UserAccount::copyWith(std::optional<QString> newName, std::optional<QString> newEmail) const
{
    // An empty optional argument keeps the current value, so copyWith can set a field but never
    // clear it. For example, copyWith(std::nullopt, newEmail) keeps the name and replaces the
    // email.
    return UserAccount{
        .name = newName ? std::move(newName) : name,
        .email = newEmail ? std::move(newEmail) : email,
    };
}
