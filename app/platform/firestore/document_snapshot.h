#pragma once

#include "write_precondition.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One document as read: its id, whether it exists, and its fields (empty when it does not
// exist). Time stamps are QDateTime values in UTC. The update time is the store's time of the
// document's last write, present when the document exists.
struct DocumentSnapshot
{
    QString id;
    bool exists = false;
    QVariantMap data;
    std::optional<Timestamp> updateTime;
};
