#pragma once

#include <QString>
#include <QVariantMap>

// One document as read: its id, whether it exists, and its fields (empty when it does not
// exist). Time stamps are QDateTime values in UTC.
struct DocumentSnapshot
{
    QString id;
    bool exists = false;
    QVariantMap data;
};
