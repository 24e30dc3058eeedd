#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The options of one cloud app, as its project configuration gives them.
struct FirebaseOptions
{
    QString apiKey;
    QString appId;
    QString projectId;
    QString messagingSenderId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;

    // The three options without which no cloud service can be reached.
    bool isComplete() const { return !apiKey.isEmpty() && !appId.isEmpty() && !projectId.isEmpty(); }

    bool operator==(const FirebaseOptions &) const = default;

    // The map form used on the channel, keyed by the field names. Keys that are missing or not
    // texts read as empty.
    QVariantMap toMap() const;
    static FirebaseOptions fromMap(const QVariantMap &map);
};
