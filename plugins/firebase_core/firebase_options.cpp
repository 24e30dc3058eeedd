/*
 * Converts an app's options to and from the map of texts by key that the channel carries, so a map
 * read in and written back out always holds the same seven keys.
 */
#include "firebase_options.h"

QVariantMap FirebaseOptions::toMap() const
{
    return {
        {QStringLiteral("apiKey"), apiKey},
        {QStringLiteral("appId"), appId},
        {QStringLiteral("projectId"), projectId},
        {QStringLiteral("messagingSenderId"), messagingSenderId},
        {QStringLiteral("authDomain"), authDomain},
        {QStringLiteral("storageBucket"), storageBucket},
        {QStringLiteral("measurementId"), measurementId},
    };
}

FirebaseOptions FirebaseOptions::fromMap(const QVariantMap &map)
{
    const auto text = [&map](const char *key) {
        const QVariant value = map.value(QLatin1String(key));
        // Any non-text value, such as a number, reads as an empty text and can so make isComplete
        // false.
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    };
    return {
        .apiKey = text("apiKey"),
        .appId = text("appId"),
        .projectId = text("projectId"),
        .messagingSenderId = text("messagingSenderId"),
        .authDomain = text("authDomain"),
        .storageBucket = text("storageBucket"),
        .measurementId = text("measurementId"),
    };
}
