#pragma once

#include <QString>
#include <QVariantMap>

// The cloud project options as the app module holds them; they travel to the core plug-in as a
// map keyed by the field names.
struct FirebaseAppOptions
{
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;

    QVariantMap toMap() const;
};
