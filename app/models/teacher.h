#pragma once

#include "json_support.h"
#include "ordered_map.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct Teacher
{
    QString id;
    QString name;
    QStringList subjectIds;
    // Subject id -> the most periods a week the teacher takes of it; absent or below 1 means no limit.
    OrderedMap<std::int64_t> subjectCapacities;

    std::optional<std::int64_t> capacityFor(const QString &subjectId) const;

    Json toJson() const;
    static Teacher fromJson(const Json &object);
    static QString listToJson(const QList<Teacher> &list);
    static QList<Teacher> listFromJson(const QString &text);
    static QList<Teacher> listFromJsonList(const Json &maps);

    bool operator==(const Teacher &) const = default;
};
