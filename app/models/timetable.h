#pragma once

#include "json_support.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// One cell of a class's week. A cell is free when it has no subject.
struct TimetableEntry
{
    std::int64_t day = 0;
    std::int64_t period = 0;
    std::optional<QString> subjectId;
    std::optional<QString> teacherId;

    bool isEmpty() const { return !subjectId.has_value(); }

    Json toJson() const;
    static TimetableEntry fromJson(const Json &object);

    bool operator==(const TimetableEntry &) const = default;
};

// One class's generated week: entries[day][period].
struct ClassTimetable
{
    QString classId;
    QList<QList<TimetableEntry>> entries;

    Json toJson() const;
    static ClassTimetable fromJson(const Json &object);
    static QString listToJson(const QList<ClassTimetable> &list);
    // The same text in UTF-8, written straight from the models without building a document:
    // the timetables are most of a large school's stored text.
    static QByteArray listToUtf8(const QList<ClassTimetable> &list);
    static QList<ClassTimetable> listFromJson(const QString &text);
    static QList<ClassTimetable> listFromJsonList(const Json &maps);

    bool operator==(const ClassTimetable &) const = default;
};
