/*
 * Converts values between a QDateTime and the channel's tagged seconds-and-nanos map, going down
 * into lists and maps and leaving every other value as it is.
 */
#include "firestore_data.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

namespace {

const QString timestampTag = QStringLiteral("timestamp");

} // namespace

QString FirestoreData::typeKey()
{
    return QStringLiteral("__firestore_type__");
}

QVariant FirestoreData::toChannel(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const qint64 msecs = value.toDateTime().toMSecsSinceEpoch();
        // Floor division keeps the nanoseconds non-negative for moments before 1970.
        const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
        // Example: -1500 ms gives seconds -2 and nanos 500000000, because -1500 - (-2000) = 500
        // ms.
        const qint64 nanos = (msecs - seconds * 1000) * 1'000'000;
        return QVariantMap{{typeKey(), timestampTag},
                           {QStringLiteral("seconds"), seconds},
                           {QStringLiteral("nanos"), nanos}};
    }
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant &item : list)
            item = toChannel(item);
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (QVariant &item : map)
            item = toChannel(item);
        return map;
    }
    default:
        return value;
    }
}

QVariant FirestoreData::fromChannel(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant &item : list)
            item = fromChannel(item);
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        // Only maps tagged "timestamp" are decoded. Other tagged maps, such as the
        // server-timestamp placeholder, are walked like plain maps, and their string values come
        // back unchanged.
        if (map.value(typeKey()).toString() == timestampTag) {
            const qint64 seconds = map.value(QStringLiteral("seconds")).toLongLong();
            const qint64 nanos = map.value(QStringLiteral("nanos")).toLongLong();
            // Nanoseconds are cut down to whole milliseconds: seconds 1 with nanos 999999999 gives
            // 1999 ms.
            return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + nanos / 1'000'000, Qt::UTC);
        }
        for (QVariant &item : map)
            item = fromChannel(item);
        return map;
    }
    default:
        return value;
    }
}
