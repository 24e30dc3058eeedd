/*
 * Packs all seven options into a map keyed by their field names; an empty field is sent as an
 * empty string, not left out.
 */
#include "firebase_app_options.h"

QVariantMap FirebaseAppOptions::toMap() const
{
    return {
        {QStringLiteral("apiKey"), apiKey},
        {QStringLiteral("appId"), appId},
        {QStringLiteral("messagingSenderId"), messagingSenderId},
        {QStringLiteral("projectId"), projectId},
        {QStringLiteral("authDomain"), authDomain},
        {QStringLiteral("storageBucket"), storageBucket},
        {QStringLiteral("measurementId"), measurementId},
    };
}
