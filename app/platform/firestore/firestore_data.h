#pragma once

#include <QString>
#include <QVariant>

// Converts document values between the app's form and the channel's. On the channel a time stamp
// is a map tagged "__firestore_type__": "timestamp" with "seconds" and "nanos"; in the app it is
// a QDateTime in UTC (to the millisecond). Other tagged maps pass through unchanged.
class FirestoreData
{
public:
    static QString typeKey();

    static QVariant toChannel(const QVariant &value);
    static QVariant fromChannel(const QVariant &value);
};
