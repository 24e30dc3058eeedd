#pragma once

#include "json_support.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The school's set-up. An empty name means that no school has been described yet.
struct School
{
    QString name;
    QString timetableName;
    std::int64_t numberOfDays = 5;
    std::int64_t periodsPerDay = 8;
    QStringList dayNames = defaultDayNames();

    static QStringList defaultDayNames();

    Json toJson() const;
    static School fromJson(const Json &object);
    QString toJsonString() const;
    static School fromJsonString(const QString &text);

    bool operator==(const School &) const = default;
};
