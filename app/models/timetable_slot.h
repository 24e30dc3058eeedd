#pragma once

#include "json_support.h"
#include "school.h"
#include "school_class.h"
#include "subject.h"
#include "teacher.h"
#include "timetable.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

// A saved timetable: a complete, named copy of a school description and its timetables.
struct TimetableSlot
{
    QString id;
    QString name;
    QDateTime createdAt;
    QDateTime updatedAt;
    School school;
    QList<SchoolClass> classes;
    QList<Subject> subjects;
    QList<Teacher> teachers;
    QList<ClassTimetable> timetables;

    TimetableSlot copyWith(QList<SchoolClass> classes, School school, QList<Subject> subjects,
                           QList<Teacher> teachers, QList<ClassTimetable> timetables,
                           QDateTime updatedAt) const;

    bool isOlderThan365Days() const;
    bool isOlderThan365DaysAt(const QDateTime &now) const;
    qsizetype classCount() const { return classes.size(); }

    // Cloud document: the fields without the id, every value a string.
    QVariantMap toFirestore() const;
    static TimetableSlot fromFirestore(const QString &documentId, const QVariantMap &fields);

    // Local record: the cloud fields with the id in front.
    Json _toJson() const;
    static TimetableSlot _fromJson(const Json &object);

    static QString listToJson(const QList<TimetableSlot> &list);
    static QList<TimetableSlot> listFromJson(const QString &text);

    // The local list as far as it can be read: a record that cannot be read is left out and
    // counted, and the others are kept. Throws ModelReadError when the text is not a JSON array.
    struct ReadableList
    {
        QList<TimetableSlot> slots;
        qsizetype unreadable = 0;
    };
    static ReadableList readableListFromJson(const QString &text);
    static ReadableList readableListFromUtf8(const QByteArray &text);

    // ISO-8601 local date and time without zone: milliseconds always, microseconds when non-zero.
    static QString dateText(const QDateTime &moment);
    static QDateTime parseDateText(const QString &text);

    bool operator==(const TimetableSlot &) const = default;
};
